// The one list of forms, shared with the program's build and the template build. Its order is the
// order of registration and so of the home page's cards.

import catalogue from '../../../forms/catalogue.json';

export interface CatalogueEntry {
  /** Lower-case form key: route, template resource, fill dispatch, file names. */
  key: string;
  title: string;
  subtitle: string;
  /** One emoji for the home-page card. */
  icon: string;
  /** The document template the program fills for this form. */
  template: string;
}

/** What a form definition takes from its catalogue entry. */
export type FormCard = Pick<CatalogueEntry, 'key' | 'title' | 'subtitle' | 'icon'>;

export const CATALOGUE_ENTRIES: readonly CatalogueEntry[] = catalogue.forms;

/** The card of a catalogued form; a key the catalogue lacks is a build mistake and throws. */
export function catalogueCard(key: string): FormCard {
  const entry = CATALOGUE_ENTRIES.find((candidate) => candidate.key === key);
  if (entry === undefined) throw new Error(`the form catalogue has no form "${key}"`);
  return { key: entry.key, title: entry.title, subtitle: entry.subtitle, icon: entry.icon };
}
