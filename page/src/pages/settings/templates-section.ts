// The "Templates" section: one row per form, built-in or the office's own, with export, bring in
// (the program checks the template first and names what would fill wrongly) and restore.
import { showOpenDialog, showSaveDialog } from '../../api/dialogs';
import { exportTemplate, listTemplates, restoreTemplate, useTemplate, type TemplateRow } from '../../api/templates';
import { errorText } from '../../base/error-text';
import { escapeHtml } from '../../base/escape-html';

const TEMPLATE_FILTERS = [{ name: 'Office templates', extensions: ['ott'] }];

export function templatesSectionMarkup(): string {
  return (
    '<fieldset class="section" id="templates-section"><legend>Templates</legend>' +
    '<p class="field-note">Export a template, change its wording or look in your office suite, then bring it ' +
    'back with “Use my template…”. It is checked first: a template that would fill wrongly is not used.</p>' +
    '<div id="templates-flash"></div>' +
    '<table id="template-table" class="admin-table">' +
    '<thead><tr><th>Form</th><th>Template</th><th><span class="visually-hidden">Actions</span></th></tr></thead><tbody></tbody></table>' +
    '</fieldset>'
  );
}

export function templateSourceText(modified: number | null): string {
  if (modified === null) {
    return 'Built-in';
  }
  const date = new Date(modified);
  const two = (value: number) => String(value).padStart(2, '0');
  return `Your own, from ${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

export function templateRowMarkup(row: TemplateRow): string {
  return (
    `<tr data-key="${escapeHtml(row.key)}">` +
    `<td>${escapeHtml(row.title)}</td>` +
    `<td class="template-source">${escapeHtml(templateSourceText(row.modified))}</td>` +
    '<td class="actions">' +
    '<button type="button" class="btn-secondary" data-action="export">Export…</button> ' +
    '<button type="button" class="btn-secondary" data-action="use">Use my template…</button> ' +
    `<button type="button" class="btn-danger" data-action="restore"${row.modified === null ? ' hidden' : ''}>` +
    'Restore built-in</button>' +
    '</td></tr>'
  );
}

export function findingsMarkup(title: string, findings: string[]): string {
  return (
    `Your template for ${escapeHtml(title)} was not used:` +
    `<ul>${findings.map((finding) => `<li>${escapeHtml(finding)}</li>`).join('')}</ul>`
  );
}

/** Fills the section's rows and answers its buttons; a failure to list shows in the section. */
export async function renderTemplatesSection(section: HTMLElement): Promise<void> {
  const body = section.querySelector('tbody')!;
  const flash = section.querySelector<HTMLElement>('#templates-flash')!;
  const show = (kind: 'success' | 'error', markup: string) => {
    flash.innerHTML = `<div class="flash ${kind}">${markup}</div>`;
  };
  let rows: TemplateRow[] = [];
  const redraw = async () => {
    rows = await listTemplates();
    body.innerHTML = rows.map(templateRowMarkup).join('');
  };

  body.addEventListener('click', async (event) => {
    const button = (event.target as Element).closest<HTMLButtonElement>('button[data-action]');
    const key = button?.closest('tr')?.dataset.key;
    const row = rows.find((candidate) => candidate.key === key);
    if (!button || row === undefined) {
      return;
    }
    flash.replaceChildren();
    button.disabled = true;
    try {
      const outcome = await runAction(button.dataset.action ?? '', row);
      if (outcome?.changed) {
        await redraw();
      }
      if (outcome !== null) {
        show(outcome.kind, outcome.markup);
      }
    } catch (error) {
      show('error', `Failed: ${escapeHtml(errorText(error))}`);
    }
    button.disabled = false;
  });

  try {
    await redraw();
  } catch (error) {
    show('error', `Could not list the templates: ${escapeHtml(errorText(error))}`);
  }
}

/** What an action has to say, and whether the form's template changed so that its row is drawn
 *  afresh first: the message never describes a row still showing the old template. */
interface Outcome {
  kind: 'success' | 'error';
  markup: string;
  changed: boolean;
}

async function runAction(action: string, row: TemplateRow): Promise<Outcome | null> {
  const title = escapeHtml(row.title);
  if (action === 'export') {
    const path = await showSaveDialog(`${row.key}.ott`, TEMPLATE_FILTERS);
    if (path === null) {
      return null;
    }
    await exportTemplate(row.key, path);
    return { kind: 'success', markup: `The template for ${title} was exported.`, changed: false };
  }
  if (action === 'use') {
    const path = await showOpenDialog(TEMPLATE_FILTERS);
    if (path === null) {
      return null;
    }
    const findings = await useTemplate(row.key, path);
    if (findings.length > 0) {
      return { kind: 'error', markup: findingsMarkup(row.title, findings), changed: false };
    }
    return { kind: 'success', markup: `Your template for ${title} is now used.`, changed: true };
  }
  if (
    action === 'restore' &&
    window.confirm(`Restore the built-in template for ${row.title}? Your own template for it is removed.`)
  ) {
    await restoreTemplate(row.key);
    return { kind: 'success', markup: `The built-in template for ${title} is used again.`, changed: true };
  }
  return null;
}
