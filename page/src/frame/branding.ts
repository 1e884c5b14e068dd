// The header brand and the footer line come from the practice settings; the settings page runs
// refreshBranding again after a save so both change at once.
import { loadSettings, type Practice } from '../api/settings';

const separator = '  •  ';

export function brandTitle(practice: Practice): string {
  return trimmed(practice.name).toLowerCase() || 'tessaline';
}

// Address, phone and website; the practice name is already in the header.
export function footerLine(practice: Practice): string {
  const lines = Array.isArray(practice.address_lines) ? practice.address_lines : [];
  const address = lines
    .map(trimmed)
    .filter((line) => line !== '')
    .join(', ');
  return [address, trimmed(practice.phone), trimmed(practice.website)].filter((item) => item !== '').join(separator);
}

export async function refreshBranding(): Promise<void> {
  const { practice } = await loadSettings();
  const title = document.getElementById('brand-title');
  const footer = document.getElementById('site-footer');
  if (title) {
    title.textContent = brandTitle(practice);
  }
  if (footer) {
    footer.textContent = footerLine(practice);
  }
}

function trimmed(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}
