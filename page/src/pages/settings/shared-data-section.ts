// The "Shared data" section: this computer's own folder (the default) or an office database that
// every computer of the office uses. "Test connection" says plainly what failed, offers to prepare
// an empty database, and the choice takes effect at once. The password field is sent only with
// the request that needs it; the program keeps it in the user's PostgreSQL password file.
import {
  copyToDatabase,
  loadSharedData,
  prepareDatabase,
  testConnection,
  useSharedData,
  type Connection,
  type CopyReport,
  type DatabaseCheck,
} from '../../api/shared-data';
import { errorText } from '../../base/error-text';
import { escapeHtml } from '../../base/escape-html';

export function sharedDataSectionMarkup(): string {
  const field = (caption: string, id: string, type = 'text', extra = '') =>
    `<label class="field"><span class="lbl">${caption}</span><input type="${type}" id="${id}"${extra}></label>`;
  return (
    '<fieldset class="section" id="shared-data-section"><legend>Shared data</legend>' +
    '<p class="field-note">Where this computer keeps patient files, practice settings and office templates. ' +
    'With an office database, every computer of the office sees the same ones.</p>' +
    '<div id="shared-flash" role="status"></div>' +
    '<div class="shared-kinds">' +
    '<label><input type="radio" name="shared-kind" value="computer"> This computer only</label> ' +
    '<label><input type="radio" name="shared-kind" value="database"> An office database</label>' +
    '</div>' +
    '<div id="shared-connection" class="field-grid" hidden>' +
    field('Server', 'shared-host', 'text', ' placeholder="db.office.local" autocomplete="off"') +
    field('Port', 'shared-port', 'number', ' min="1" max="65535" placeholder="5432"') +
    field('Database', 'shared-database', 'text', ' autocomplete="off"') +
    field('User', 'shared-user', 'text', ' autocomplete="off"') +
    field('Password', 'shared-password', 'password', ' autocomplete="new-password"') +
    '<label class="field"><span class="lbl">Encryption</span>' +
    '<span><input type="checkbox" id="shared-encryption"> Require encryption</span></label>' +
    '<p class="field-note wide">Leave the password empty when the server knows this computer already. ' +
    'A password typed here is kept only in your own PostgreSQL password file (~/.pgpass), readable by you alone.</p>' +
    '</div>' +
    '<div class="settings-actions shared-actions">' +
    '<button type="button" id="shared-test" class="btn-secondary" hidden>Test connection</button> ' +
    '<button type="button" id="shared-prepare" class="btn-secondary" hidden>Prepare this database</button> ' +
    '<button type="button" id="shared-use" class="btn-primary">Use this choice</button>' +
    '</div>' +
    '<div id="shared-copy-block" hidden><p id="shared-copy-counts"></p>' +
    '<button type="button" id="shared-copy" class="btn-secondary">' +
    'Copy this computer’s patient files (and templates) to the office database</button></div>' +
    '</fieldset>'
  );
}

/** "12 patient files and 1 office template"; what the copy button would offer. */
export function localCountsText(files: number, templates: number): string {
  const plural = (count: number, one: string) => `${count} ${one}${count === 1 ? '' : 's'}`;
  return `This computer holds ${plural(files, 'patient file')} and ${plural(templates, 'office template')}.`;
}

export function copyReportText(report: CopyReport): string {
  const { files, templates } = report;
  const parts = [
    `Patient files: ${files.copied} copied, ${files.skipped} already there, ${files.kept_both} kept beside a different file of the same name`,
  ];
  if (files.unreadable > 0) {
    parts.push(`${files.unreadable} could not be read and stayed on this computer only`);
  }
  parts.push(`Templates: ${templates.copied} copied, ${templates.skipped} kept as the database had them`);
  if (report.settings_copied) {
    parts.push('The practice settings were copied, as the database had none');
  }
  return `${parts.join('. ')}.`;
}

interface Parts {
  section: HTMLElement;
  flash: HTMLElement;
  connection: HTMLElement;
  host: HTMLInputElement;
  port: HTMLInputElement;
  database: HTMLInputElement;
  user: HTMLInputElement;
  password: HTMLInputElement;
  encryption: HTMLInputElement;
  test: HTMLButtonElement;
  prepare: HTMLButtonElement;
  copyBlock: HTMLElement;
}

function partsOf(section: HTMLElement): Parts {
  const part = <Found extends HTMLElement>(id: string) => section.querySelector<Found>(`#${id}`)!;
  return {
    section,
    flash: part('shared-flash'),
    connection: part('shared-connection'),
    host: part('shared-host'),
    port: part('shared-port'),
    database: part('shared-database'),
    user: part('shared-user'),
    password: part('shared-password'),
    encryption: part('shared-encryption'),
    test: part('shared-test'),
    prepare: part('shared-prepare'),
    copyBlock: part('shared-copy-block'),
  };
}

function chosenKind(parts: Parts): Connection['kind'] {
  const checked = parts.section.querySelector<HTMLInputElement>('input[name="shared-kind"]:checked');
  return checked?.value === 'database' ? 'database' : 'computer';
}

function connectionOf(parts: Parts): Connection {
  const port = Number.parseInt(parts.port.value, 10);
  return {
    kind: chosenKind(parts),
    host: parts.host.value.trim(),
    port: Number.isInteger(port) ? port : null,
    database: parts.database.value.trim(),
    user: parts.user.value.trim(),
    require_encryption: parts.encryption.checked,
  };
}

function show(parts: Parts, kind: 'success' | 'error', text: string): void {
  parts.flash.innerHTML = `<div class="flash ${kind}">${escapeHtml(text)}</div>`;
}

function fill(parts: Parts, choice: Connection): void {
  parts.section.querySelector<HTMLInputElement>(`input[name="shared-kind"][value="${choice.kind}"]`)!.checked = true;
  parts.host.value = choice.host;
  parts.port.value = choice.port === null ? '' : String(choice.port);
  parts.database.value = choice.database;
  parts.user.value = choice.user;
  parts.encryption.checked = choice.require_encryption;
}

function showKind(parts: Parts): void {
  const database = chosenKind(parts) === 'database';
  parts.connection.hidden = !database;
  parts.test.hidden = !database;
  if (!database) {
    parts.prepare.hidden = true;
  }
}

// A check's outcome: fine, or what failed; an empty database may be prepared from here.
function showCheck(parts: Parts, check: DatabaseCheck): void {
  show(parts, check.state === 'ready' || check.state === 'empty' ? 'success' : 'error', check.message);
  parts.prepare.hidden = check.state !== 'empty';
}

/** Fills the section from the program and answers its buttons. */
export async function renderSharedDataSection(section: HTMLElement): Promise<void> {
  const parts = partsOf(section);
  const counts = section.querySelector<HTMLElement>('#shared-copy-counts')!;
  let inUse: Connection['kind'] = 'computer';
  const refreshCopyBlock = (files: number, templates: number) => {
    parts.copyBlock.hidden = inUse !== 'database';
    counts.textContent = localCountsText(files, templates);
  };
  const run = async (button: HTMLButtonElement, action: () => Promise<void>) => {
    parts.flash.replaceChildren();
    button.disabled = true;
    try {
      await action();
    } catch (error) {
      show(parts, 'error', errorText(error));
    } finally {
      button.disabled = false;
    }
  };

  section.addEventListener('change', (event) => {
    if ((event.target as HTMLInputElement).name === 'shared-kind') {
      showKind(parts);
    }
  });
  parts.test.addEventListener('click', () =>
    run(parts.test, async () => showCheck(parts, await testConnection(connectionOf(parts), parts.password.value))),
  );
  parts.prepare.addEventListener('click', () =>
    run(parts.prepare, async () => showCheck(parts, await prepareDatabase(connectionOf(parts), parts.password.value))),
  );
  const use = section.querySelector<HTMLButtonElement>('#shared-use')!;
  use.addEventListener('click', () =>
    run(use, async () => {
      const connection = connectionOf(parts);
      const answer = await useSharedData(connection, parts.password.value);
      parts.password.value = '';
      inUse = connection.kind;
      const shared = await loadSharedData();
      refreshCopyBlock(shared.this_computer.files, shared.this_computer.templates);
      show(
        parts,
        'success',
        connection.kind === 'computer'
          ? 'This computer now keeps its data itself.'
          : `This computer now uses the office database.${
              answer.settings_in_store ? '' : ' It has no practice settings yet: copy this computer’s below.'
            }`,
      );
    }),
  );
  const copy = section.querySelector<HTMLButtonElement>('#shared-copy')!;
  copy.addEventListener('click', () =>
    run(copy, async () => {
      show(parts, 'success', copyReportText(await copyToDatabase()));
    }),
  );

  try {
    const shared = await loadSharedData();
    fill(parts, shared.choice);
    inUse = shared.choice.kind;
    refreshCopyBlock(shared.this_computer.files, shared.this_computer.templates);
  } catch (error) {
    show(parts, 'error', `Could not read where this computer keeps its data: ${errorText(error)}`);
  }
  showKind(parts);
}
