// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  cancelLetters,
  type ListPreview,
  lettersProgress,
  previewList,
  type RunProgress,
  startLetters,
} from '../api/batch';
import { showOpenDialog, showSaveDialog } from '../api/dialogs';
import { openWithDefaultApplication } from '../api/opener';
import type { FormActionContext } from '../toolkit/form-definition';
import { combinedName, listLettersAction } from './recall-batch';

vi.mock('../api/batch', () => ({
  previewList: vi.fn(),
  startLetters: vi.fn(),
  lettersProgress: vi.fn(),
  cancelLetters: vi.fn(),
}));
vi.mock('../api/dialogs', () => ({ showOpenDialog: vi.fn(), showSaveDialog: vi.fn() }));
vi.mock('../api/opener', () => ({ openWithDefaultApplication: vi.fn() }));

const HOSTILE = '<img src=x onerror=alert(1)>';
const preview: ListPreview = {
  columns: [
    { field: 'Patient name', header: 'Patient Name' },
    { field: 'Last visit', header: HOSTILE },
  ],
  unused: ['E-mail'],
  missing: ['Interval (months)'],
  row_count: 3,
  letter_count: 2,
  skipped: [{ line: 3, reason: 'no patient name' }],
  first_rows: [
    { line: 2, cells: ['Ann Lee', '2026-06-01'] },
    { line: 4, cells: [HOSTILE, ''] },
  ],
  read_as_windows_1252: false,
};

let context: FormActionContext;
const panel = () => context.panel;
const click = async (action: string) => {
  panel().querySelector<HTMLButtonElement>(`button[data-action="${action}"]`)!.click();
  await vi.waitFor(() => undefined);
};
const settle = () => new Promise((done) => setTimeout(done, 0));

beforeEach(() => {
  vi.resetAllMocks();
  const element = document.createElement('section');
  element.hidden = true;
  document.body.replaceChildren(element);
  context = {
    record: () => ({ date: '2026-12-01', custom_message: 'See you' }),
    dentistId: () => 2,
    panel: element,
  };
  vi.mocked(showOpenDialog).mockResolvedValue('/home/u/list.csv');
  vi.mocked(previewList).mockResolvedValue(preview);
  vi.mocked(showSaveDialog).mockResolvedValue('/home/u/recall-2026-12.odt');
  vi.mocked(startLetters).mockResolvedValue('/home/u/recall-2026-12');
});

describe('picking a list', () => {
  it('shows the columns, the first rows and the skipped ones, escaped, before anything is written', async () => {
    await listLettersAction.run(context);
    expect(showOpenDialog).toHaveBeenCalledWith([{ name: 'Patient list (CSV)', extensions: ['csv'] }]);
    expect(previewList).toHaveBeenCalledWith('/home/u/list.csv');
    expect(panel().hidden).toBe(false);
    expect(panel().querySelector('img')).toBeNull();
    const cells = [...panel().querySelectorAll('.batch-rows td')].map((cell) => cell.textContent);
    expect(cells).toEqual(['2', 'Ann Lee', '2026-06-01', '4', HOSTILE, '']);
    expect(panel().querySelector('.batch-columns')!.textContent).toContain(`Last visit${HOSTILE}`);
    expect(panel().textContent).toContain('3 rows: 2 letters to write, 1 row skipped.');
    expect(panel().textContent).toContain('Not in the list: Interval (months).');
    expect(panel().textContent).toContain('Not used: E-mail.');
    expect(panel().querySelector('.batch-skipped')!.textContent).toBe('Line 3: no patient name');
    expect(startLetters).not.toHaveBeenCalled();
  });

  it('does nothing when the open dialog is cancelled', async () => {
    vi.mocked(showOpenDialog).mockResolvedValue(null);
    await listLettersAction.run(context);
    expect(previewList).not.toHaveBeenCalled();
    expect(panel().hidden).toBe(true);
  });

  it('names a list that cannot be used, once, in its panel, and offers no writing', async () => {
    vi.mocked(previewList).mockRejectedValue(new Error('This list cannot be used: no column names the <patient>'));
    await listLettersAction.run(context);
    const alerts = panel().querySelectorAll('[role="alert"]');
    expect(alerts).toHaveLength(1);
    expect(alerts[0].textContent).toBe('This list cannot be used: no column names the <patient>');
    expect(panel().querySelector('button[data-action="save"]')).toBeNull();
  });
});

// Starts a run that has made `made` of 8 letters and holds the next answer until it is released.
async function runningWith(made: number): Promise<(progress: RunProgress) => void> {
  let release: (progress: RunProgress) => void = () => undefined;
  vi.mocked(lettersProgress)
    .mockResolvedValueOnce({ state: 'running', made, total: 8 })
    .mockReturnValueOnce(new Promise((resolve) => (release = resolve)));
  await listLettersAction.run(context);
  await click('save');
  await vi.waitFor(() => expect(lettersProgress).toHaveBeenCalledTimes(2));
  return release;
}

describe('writing the letters', () => {
  const done: RunProgress = {
    state: 'done',
    made: 2,
    total: 2,
    written: 2,
    skipped: [{ line: 3, reason: 'no patient name' }],
    combined: true,
  };

  it('starts from the form’s record, follows the progress and shows what was written', async () => {
    vi.mocked(lettersProgress)
      .mockResolvedValueOnce({ state: 'running', made: 1, total: 2 })
      .mockResolvedValueOnce(done);
    await listLettersAction.run(context);
    await click('save');
    await vi.waitFor(() => expect(panel().querySelector('#batch-heading')!.textContent).toBe('Letters written'));

    expect(showSaveDialog).toHaveBeenCalledWith('recall-2026-12.odt', [
      { name: 'OpenDocument Text', extensions: ['odt'] },
    ]);
    expect(startLetters).toHaveBeenCalledWith({
      csv: '/home/u/list.csv',
      path: '/home/u/recall-2026-12.odt',
      base: { date: '2026-12-01', custom_message: 'See you' },
      dentistId: 2,
    });
    expect(panel().textContent).toContain('Written 2 letters, skipped 1 row.');
    expect(panel().textContent).toContain('/home/u/recall-2026-12');
    expect(panel().querySelector('.batch-skipped')!.textContent).toBe('Line 3: no patient name');

    await click('open');
    expect(openWithDefaultApplication).toHaveBeenCalledWith('/home/u/recall-2026-12.odt');
  });

  it('shows the progress bar with its value for assistive technology', async () => {
    const release = await runningWith(3);
    const bar = panel().querySelector<HTMLProgressElement>('progress')!;
    expect(bar.value).toBe(3);
    expect(bar.getAttribute('aria-valuenow')).toBe('3');
    expect(bar.labels[0].textContent).toBe('Letters made');
    expect(panel().querySelector('[role="status"]')!.textContent).toBe('3 of 8 letters made');

    await click('cancel');
    expect(cancelLetters).toHaveBeenCalledTimes(1);
    expect(panel().querySelector<HTMLButtonElement>('button[data-action="cancel"]')!.textContent).toBe('Cancelling…');
    release({ state: 'cancelled', made: 4, total: 8, written: 4, skipped: [], combined: false });
    await vi.waitFor(() => expect(panel().querySelector('#batch-heading')!.textContent).toBe('Letters cancelled'));
    expect(panel().textContent).toContain('Cancelled after 4 of 8 letters made. The 4 letters written stay');
    expect(panel().querySelector('button[data-action="open"]')).toBeNull();
  });

  it.each([
    ['the save dialog is cancelled', () => vi.mocked(showSaveDialog).mockResolvedValue(null), ''],
    [
      'the start is refused',
      () => vi.mocked(startLetters).mockRejectedValue(new Error('Access refused to /x.odt')),
      'No letter was written: Access refused to /x.odt',
    ],
  ])('writes nothing when %s', async (_case, arrange, alert) => {
    arrange();
    await listLettersAction.run(context);
    await click('save');
    await settle();
    expect(lettersProgress).not.toHaveBeenCalled();
    expect(panel().querySelector('#batch-heading')!.textContent).toBe('Letters for a list');
    expect(panel().querySelector('[role="alert"]')?.textContent ?? '').toBe(alert);
  });

  it('says when only the combined document is left, and cancels no more', async () => {
    const release = await runningWith(8);
    expect(panel().querySelector('[role="status"]')!.textContent).toBe(
      'All 8 letters made; putting them into one document…',
    );
    expect(panel().querySelector<HTMLButtonElement>('button[data-action="cancel"]')!.disabled).toBe(true);
    release({ state: 'done', made: 8, total: 8, written: 8, skipped: [], combined: true });
    await vi.waitFor(() => expect(panel().querySelector('#batch-heading')!.textContent).toBe('Letters written'));
  });

  it('reports a failed run once with what stays', async () => {
    vi.mocked(lettersProgress).mockResolvedValue({ state: 'failed', made: 1, total: 2, error: 'disk <full>' });
    await listLettersAction.run(context);
    await click('save');
    await vi.waitFor(() => expect(panel().querySelector('#batch-heading')!.textContent).toBe('Letters stopped'));
    const alerts = [...panel().querySelectorAll('[role="alert"]')].filter((alert) => alert.textContent !== '');
    expect(alerts.map((alert) => alert.textContent)).toEqual(['disk <full>']);
  });
});

it.each([
  ['2026-12-01', 'recall-2026-12.odt'],
  [null, 'recall-2025-03.odt'],
  ['not a date', 'recall-2025-03.odt'],
])('the combined document for a letter dated %s is %s', (date, name) => {
  expect(combinedName(date, new Date(2025, 2, 9))).toBe(name);
});
