// The settings page's markup; every stored value goes through escapeHtml.
import type { Dentist, Practice, Settings } from '../../api/settings';
import { escapeHtml } from '../../base/escape-html';
import { REMOVE_HEADER } from '../../toolkit/markup';
import { hasLogo, logoPreviewMarkup } from './logo';
import { sharedDataSectionMarkup } from './shared-data-section';
import { templatesSectionMarkup } from './templates-section';

// Dentist inputs carry data-field, not name: a "name" there would clash with the practice's.
const DENTIST_FIELDS = [
  { field: 'name', caption: 'Name' },
  { field: 'cda_provider_no', caption: 'CDA Provider No.' },
  { field: 'rcdso_no', caption: 'RCDSO No.' },
  { field: 'office_no', caption: 'Office No.' },
] as const;

export type DentistField = (typeof DENTIST_FIELDS)[number]['field'];

export function settingsPageMarkup(settings: Settings): string {
  return (
    '<h1 class="page-title">Settings</h1>' +
    '<p class="page-lede">Office identity used on every generated document and printed letterhead.</p>' +
    '<div id="settings-flash"></div>' +
    '<form id="practice-form">' +
    practiceSectionMarkup(settings.practice) +
    logoSectionMarkup(settings.practice) +
    dentistSectionMarkup(settings) +
    '<div class="settings-actions"><button type="submit" class="btn-primary">Save settings</button></div>' +
    '</form>' +
    templatesSectionMarkup() +
    sharedDataSectionMarkup()
  );
}

function practiceSectionMarkup(practice: Practice): string {
  const field = (caption: string, type: string, name: keyof Practice, placeholder = '') =>
    `<label class="field"><span class="lbl">${escapeHtml(caption)}</span>` +
    `<input type="${type}" name="${name}" value="${escapeHtml(practice[name])}"` +
    `${placeholder === '' ? '' : ` placeholder="${escapeHtml(placeholder)}"`}></label>`;
  return (
    '<fieldset class="section"><legend>Practice</legend><div class="field-grid">' +
    field('Practice Name', 'text', 'name', 'Your Dental Office') +
    field('Phone', 'tel', 'phone') +
    field('Fax', 'tel', 'fax') +
    field('Email', 'text', 'email') +
    field('Website', 'text', 'website') +
    // The address box's text is set as its value: markup would drop a leading line break.
    '<label class="field wide"><span class="lbl">Address (one line per row)</span>' +
    '<textarea name="address_lines" rows="2"></textarea></label>' +
    '</div></fieldset>'
  );
}

function logoSectionMarkup(practice: Practice): string {
  return (
    '<fieldset class="section"><legend>Logo</legend><div class="logo-row">' +
    `<div id="logo-preview">${logoPreviewMarkup(practice)}</div>` +
    '<div class="logo-actions">' +
    '<button type="button" id="pick-logo-btn" class="btn-secondary">Choose logo (PNG/JPEG)…</button>' +
    `<button type="button" id="clear-logo-btn" class="btn-danger"${hasLogo(practice) ? '' : ' hidden'}>Remove logo</button>` +
    '</div></div></fieldset>'
  );
}

function dentistSectionMarkup(settings: Settings): string {
  const headings = ['Default', ...DENTIST_FIELDS.map(({ caption }) => caption)];
  const rows = settings.dentists.map((dentist) =>
    dentistRowMarkup(dentist, dentist.id === settings.default_dentist_id),
  );
  return (
    '<fieldset class="section"><legend>Dentists</legend>' +
    '<table id="dentist-table" class="admin-table">' +
    `<thead><tr>${headings.map((heading) => `<th>${escapeHtml(heading)}</th>`).join('')}${REMOVE_HEADER}</tr></thead>` +
    `<tbody>${rows.join('')}</tbody></table>` +
    '<button type="button" id="add-dentist-btn" class="add-crown-btn">+ Add dentist</button>' +
    '</fieldset>'
  );
}

export function dentistRowMarkup(dentist: Dentist, isDefault: boolean): string {
  const inputs = DENTIST_FIELDS.map(
    ({ field, caption }) =>
      `<td><input type="text" data-field="${field}" value="${escapeHtml(dentist[field])}" aria-label="${escapeHtml(caption)}"></td>`,
  );
  return (
    '<tr>' +
    `<td class="default-cell"><input type="radio" name="default_dentist" value="${escapeHtml(dentist.id)}"` +
    `${isDefault ? ' checked' : ''} aria-label="Default dentist"></td>` +
    inputs.join('') +
    '<td class="actions"><button type="button" class="danger">Remove</button></td>' +
    '</tr>'
  );
}
