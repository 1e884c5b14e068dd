// @vitest-environment jsdom
import { afterEach, expect, it, vi } from 'vitest';
import { cancelLetters, lettersProgress, previewList, startLetters } from './batch';
import { generateDocument } from './documents';
import { showOpenDialog, showSaveDialog } from './dialogs';
import { readFile, writeFile } from './files';
import { openWithDefaultApplication } from './opener';
import { savePrintAsPdf } from './print';
import { loadSettings, readSettings, saveSettings, type Settings } from './settings';
import { deleteSubmission, listSubmissions, loadSubmission, patientFileChanges, saveSubmission } from './submissions';
import { exportTemplate, listTemplates, restoreTemplate, useTemplate } from './templates';

const settings: Settings = {
  practice: { name: 'Maple Dental', address_lines: ['12 King St'] },
  dentists: [{ id: 3, name: 'Dr. Ana Ruiz' }],
  default_dentist_id: 3,
};
const pngFilter = [{ name: 'Images', extensions: ['png', 'jpg'] }];
const odtBytes = new Uint8Array([0x50, 0x4b, 3, 4]);

afterEach(() => {
  vi.unstubAllGlobals();
});

// Each wrapper against the bridge route table: the URL, the body it sends, the reply it gives back.
it.each([
  {
    call: () => readSettings(),
    url: '/api/settings/load',
    body: {},
    reply: { settings, default_dentist: settings.dentists[0] },
    result: { settings, defaultDentist: settings.dentists[0] },
  },
  {
    call: () => loadSettings(),
    url: '/api/settings/load',
    body: {},
    reply: { settings, default_dentist: null },
    result: settings,
  },
  { call: () => saveSettings(settings), url: '/api/settings/save', body: { settings }, reply: {}, result: undefined },
  {
    call: () => showOpenDialog(pngFilter),
    url: '/api/dialog/open',
    body: { filters: pngFilter },
    reply: { path: '/home/u/logo.png' },
    result: '/home/u/logo.png',
  },
  {
    call: () => showOpenDialog(pngFilter),
    url: '/api/dialog/open',
    body: { filters: pngFilter },
    reply: { path: null },
    result: null,
  },
  {
    call: () => showSaveDialog('crown_pred_ann_2024-03-05.odt', pngFilter),
    url: '/api/dialog/save',
    body: { default_name: 'crown_pred_ann_2024-03-05.odt', filters: pngFilter },
    reply: { path: null },
    result: null,
  },
  {
    call: () => savePrintAsPdf('/home/u/a.pdf', '<!DOCTYPE html><p>x</p>'),
    url: '/api/print/pdf',
    body: { path: '/home/u/a.pdf', html: '<!DOCTYPE html><p>x</p>' },
    reply: {},
    result: undefined,
  },
  {
    call: () => openWithDefaultApplication('/home/u/a.odt'),
    url: '/api/opener/open',
    body: { path: '/home/u/a.odt' },
    reply: {},
    result: undefined,
  },
  {
    call: () => saveSubmission('crown_pred', 'Ann Lee', { patient: { name: 'Ann Lee' } }),
    url: '/api/submissions/save',
    body: { template: 'crown_pred', patient_name: 'Ann Lee', data: { patient: { name: 'Ann Lee' } }, base: null },
    reply: { name: 'crown_pred_ann-lee_2024-03-05.json', mtime: 5, kept_both: false },
    result: { name: 'crown_pred_ann-lee_2024-03-05.json', mtime: 5, kept_both: false },
  },
  {
    call: () => saveSubmission('consent', 'Bo', {}, { name: 'consent_bo_2024-03-05.json', mtime: 7 }),
    url: '/api/submissions/save',
    body: { template: 'consent', patient_name: 'Bo', data: {}, base: { name: 'consent_bo_2024-03-05.json', mtime: 7 } },
    reply: { name: 'consent_bo_2024-03-05-2.json', mtime: 9, kept_both: true },
    result: { name: 'consent_bo_2024-03-05-2.json', mtime: 9, kept_both: true },
  },
  { call: () => patientFileChanges(), url: '/api/submissions/changes', body: {}, reply: { count: 4 }, result: 4 },
  { call: () => listSubmissions(), url: '/api/submissions/list', body: {}, reply: [], result: [] },
  {
    call: () => loadSubmission('a.json'),
    url: '/api/submissions/load',
    body: { name: 'a.json' },
    reply: { name: 'a.json', data: {} },
    result: { name: 'a.json', data: {} },
  },
  {
    call: () => deleteSubmission('a.json'),
    url: '/api/submissions/delete',
    body: { name: 'a.json' },
    reply: {},
    result: undefined,
  },
  {
    call: () => listTemplates(),
    url: '/api/templates/list',
    body: {},
    reply: [{ key: 'crown_pred', title: 'Crown', modified: null }],
    result: [{ key: 'crown_pred', title: 'Crown', modified: null }],
  },
  {
    call: () => exportTemplate('crown_pred', '/home/u/crown.ott'),
    url: '/api/templates/export',
    body: { key: 'crown_pred', path: '/home/u/crown.ott' },
    reply: {},
    result: undefined,
  },
  {
    call: () => useTemplate('crown_pred', '/home/u/crown.ott'),
    url: '/api/templates/use',
    body: { key: 'crown_pred', path: '/home/u/crown.ott' },
    reply: { findings: ['table ProcedureCodes is missing'] },
    result: ['table ProcedureCodes is missing'],
  },
  {
    call: () => restoreTemplate('crown_pred'),
    url: '/api/templates/restore',
    body: { key: 'crown_pred' },
    reply: {},
    result: undefined,
  },
  {
    call: () => previewList('/home/u/list.csv'),
    url: '/api/batch/preview',
    body: { path: '/home/u/list.csv' },
    reply: { columns: [] },
    result: { columns: [] },
  },
  {
    call: () =>
      startLetters({ csv: '/home/u/list.csv', path: '/home/u/recall.odt', base: { date: null }, dentistId: 2 }),
    url: '/api/batch/start',
    body: { csv: '/home/u/list.csv', path: '/home/u/recall.odt', data: { date: null }, dentist_id: 2 },
    reply: { folder: '/home/u/recall' },
    result: '/home/u/recall',
  },
  {
    call: () => lettersProgress(),
    url: '/api/batch/progress',
    body: {},
    reply: { state: 'running', made: 3, total: 9 },
    result: { state: 'running', made: 3, total: 9 },
  },
  { call: () => cancelLetters(), url: '/api/batch/cancel', body: {}, reply: {}, result: undefined },
])('$url with $body', async ({ call, url, body, reply, result }) => {
  const fetchStub = vi.fn(async (_url: string, _init: RequestInit) => new Response(JSON.stringify(reply)));
  vi.stubGlobal('fetch', fetchStub);
  await expect(call()).resolves.toEqual(result);
  expect(fetchStub).toHaveBeenCalledTimes(1);
  const [sentUrl, init] = fetchStub.mock.calls[0];
  expect(sentUrl).toBe(url);
  expect(JSON.parse(init.body as string)).toEqual(body);
});

it('reads and generates bytes, and writes bytes to a percent-encoded path', async () => {
  const fetchStub = vi.fn(
    async (url: string, _init: RequestInit) => new Response(url.startsWith('/api/files/write') ? '{}' : odtBytes),
  );
  vi.stubGlobal('fetch', fetchStub);

  expect([...(await readFile('/home/u/logo.png'))]).toEqual([...odtBytes]);
  expect(JSON.parse(fetchStub.mock.calls[0][1].body as string)).toEqual({ path: '/home/u/logo.png' });

  expect([...(await generateDocument('crown_pred', { a: 1 }, null))]).toEqual([...odtBytes]);
  expect(fetchStub.mock.calls[1][0]).toBe('/api/documents/generate');
  expect(JSON.parse(fetchStub.mock.calls[1][1].body as string)).toEqual({
    template: 'crown_pred',
    data: { a: 1 },
    dentist_id: null,
  });

  await writeFile('/home/u/Documents/crown pred&co?#.odt', odtBytes);
  expect(fetchStub.mock.calls[2][0]).toBe(
    '/api/files/write?path=%2Fhome%2Fu%2FDocuments%2Fcrown%20pred%26co%3F%23.odt',
  );
  expect(fetchStub.mock.calls[2][1].body).toBe(odtBytes);
});
