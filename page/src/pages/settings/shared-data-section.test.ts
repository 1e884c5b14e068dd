// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  copyToDatabase,
  loadSharedData,
  prepareDatabase,
  testConnection,
  useSharedData,
  type Connection,
  type SharedData,
} from '../../api/shared-data';
import { renderSharedDataSection, sharedDataSectionMarkup } from './shared-data-section';

vi.mock('../../api/shared-data', () => ({
  loadSharedData: vi.fn(),
  testConnection: vi.fn(),
  prepareDatabase: vi.fn(),
  useSharedData: vi.fn(),
  copyToDatabase: vi.fn(),
}));

const office: Connection = {
  kind: 'database',
  host: 'db.office',
  port: 5433,
  database: 'tessaline',
  user: 'front',
  require_encryption: true,
};
const computer: Connection = {
  ...office,
  kind: 'computer',
  host: '',
  port: null,
  database: '',
  user: '',
  require_encryption: false,
};

let section: HTMLElement;
const part = <Found extends HTMLElement = HTMLElement>(selector: string) => section.querySelector<Found>(selector)!;
const flash = () => ({ kind: part('#shared-flash .flash')?.className ?? '', text: part('#shared-flash').textContent });

function type(selector: string, value: string): void {
  part<HTMLInputElement>(selector).value = value;
}

function pick(kind: Connection['kind']): void {
  const radio = part<HTMLInputElement>(`input[name="shared-kind"][value="${kind}"]`);
  radio.checked = true;
  radio.dispatchEvent(new Event('change', { bubbles: true }));
}

async function render(shared: SharedData): Promise<void> {
  vi.mocked(loadSharedData).mockResolvedValue(shared);
  document.body.innerHTML = sharedDataSectionMarkup();
  section = document.querySelector<HTMLElement>('#shared-data-section')!;
  await renderSharedDataSection(section);
}

beforeEach(() => {
  vi.resetAllMocks();
});

describe('the choice', () => {
  it('shows this computer by default, the connection only for a database', async () => {
    await render({ choice: computer, this_computer: { files: 3, templates: 1 } });
    expect(part<HTMLInputElement>('input[value="computer"]').checked).toBe(true);
    expect(part('#shared-connection').hidden).toBe(true);
    expect(part('#shared-test').hidden).toBe(true);
    expect(part('#shared-copy-block').hidden).toBe(true);
    pick('database');
    expect(part('#shared-connection').hidden).toBe(false);
    expect(part('#shared-test').hidden).toBe(false);
  });

  it('fills in the office database in use and offers the copy with this computer’s counts', async () => {
    await render({ choice: office, this_computer: { files: 1, templates: 2 } });
    expect(part<HTMLInputElement>('#shared-host').value).toBe('db.office');
    expect(part<HTMLInputElement>('#shared-port').value).toBe('5433');
    expect(part<HTMLInputElement>('#shared-encryption').checked).toBe(true);
    expect(part<HTMLInputElement>('#shared-password').value).toBe('');
    expect(part('#shared-copy-block').hidden).toBe(false);
    expect(part('#shared-copy-counts').textContent).toBe('This computer holds 1 patient file and 2 office templates.');
  });
});

describe('Test connection', () => {
  it.each([
    {
      state: 'unreachable',
      message: 'The server at db.office:5433 cannot be reached. <timeout>',
      kind: 'error',
      prepare: false,
    },
    { state: 'password', message: 'The server refused the user name or password.', kind: 'error', prepare: false },
    { state: 'no_database', message: 'The server has no database named "tessaline".', kind: 'error', prepare: false },
    { state: 'foreign', message: 'The office database is not a Tessaline database.', kind: 'error', prepare: false },
    { state: 'empty', message: 'The database is empty: Tessaline can prepare it.', kind: 'success', prepare: true },
    { state: 'ready', message: 'The office database is ready.', kind: 'success', prepare: false },
  ] as const)('says what it found when the database is $state', async ({ state, message, kind, prepare }) => {
    await render({ choice: computer, this_computer: { files: 0, templates: 0 } });
    pick('database');
    type('#shared-host', ' db.office ');
    type('#shared-port', '5433');
    type('#shared-database', 'tessaline');
    type('#shared-user', 'front');
    type('#shared-password', 'right horse');
    vi.mocked(testConnection).mockResolvedValue({ state, message });
    part('#shared-test').click();
    await vi.waitFor(() => expect(flash().text).toBe(message));
    expect(testConnection).toHaveBeenCalledWith(
      {
        kind: 'database',
        host: 'db.office',
        port: 5433,
        database: 'tessaline',
        user: 'front',
        require_encryption: false,
      },
      'right horse',
    );
    expect(flash().kind).toBe(`flash ${kind}`);
    expect(part('#shared-prepare').hidden).toBe(!prepare);
  });

  it('prepares an empty database when asked', async () => {
    await render({ choice: office, this_computer: { files: 0, templates: 0 } });
    vi.mocked(testConnection).mockResolvedValue({ state: 'empty', message: 'empty' });
    part('#shared-test').click();
    await vi.waitFor(() => expect(part('#shared-prepare').hidden).toBe(false));
    vi.mocked(prepareDatabase).mockResolvedValue({ state: 'ready', message: 'The office database is ready.' });
    part('#shared-prepare').click();
    await vi.waitFor(() => expect(flash().text).toBe('The office database is ready.'));
    expect(prepareDatabase).toHaveBeenCalledWith(office, '');
    expect(part('#shared-prepare').hidden).toBe(true);
  });
});

describe('Use this choice and the copy', () => {
  it('switches to the office database, forgets the typed password and offers the copy', async () => {
    await render({ choice: computer, this_computer: { files: 2, templates: 0 } });
    pick('database');
    type('#shared-host', 'db.office');
    type('#shared-password', 'right horse');
    vi.mocked(useSharedData).mockResolvedValue({ settings_in_store: false });
    vi.mocked(loadSharedData).mockResolvedValue({ choice: office, this_computer: { files: 2, templates: 0 } });
    part('#shared-use').click();
    await vi.waitFor(() => expect(part('#shared-copy-block').hidden).toBe(false));
    expect(vi.mocked(useSharedData).mock.calls[0][1]).toBe('right horse');
    expect(part<HTMLInputElement>('#shared-password').value).toBe('');
    expect(flash().text).toBe(
      'This computer now uses the office database. It has no practice settings yet: copy this computer’s below.',
    );

    vi.mocked(copyToDatabase).mockResolvedValue({
      files: { copied: 1, skipped: 0, kept_both: 1, unreadable: 0 },
      templates: { copied: 0, skipped: 0 },
      settings_copied: true,
    });
    part('#shared-copy').click();
    await vi.waitFor(() =>
      expect(flash().text).toBe(
        'Patient files: 1 copied, 0 already there, 1 kept beside a different file of the same name. ' +
          'Templates: 0 copied, 0 kept as the database had them. ' +
          'The practice settings were copied, as the database had none.',
      ),
    );
  });

  it('shows a refusal as escaped text and keeps the choice there was', async () => {
    await render({ choice: computer, this_computer: { files: 0, templates: 0 } });
    pick('database');
    vi.mocked(useSharedData).mockRejectedValue(new Error('The office database is not a <b>Tessaline</b> database'));
    part('#shared-use').click();
    await vi.waitFor(() => expect(flash().kind).toBe('flash error'));
    expect(flash().text).toBe('The office database is not a <b>Tessaline</b> database');
    expect(part('#shared-flash b')).toBeNull();
    expect(part('#shared-copy-block').hidden).toBe(true);
    expect(part<HTMLButtonElement>('#shared-use').disabled).toBe(false);
  });
});
