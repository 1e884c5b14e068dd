// The table of routes: the location hash names one of three pages.

export type PageRoute =
  | { page: 'home' }
  | { page: 'form'; formKey: string; loadName: string | null }
  | { page: 'settings' }
  | { page: 'not-found' };

export interface ResolvedRoute {
  // What follows "#" up to "?"; a navigation link is active when its target is "#" + path.
  path: string;
  route: PageRoute;
}

export function resolveRoute(hash: string): ResolvedRoute {
  const location = (hash === '' || hash === '#' ? '#/' : hash).replace(/^#/, '');
  const queryStart = location.indexOf('?');
  const path = queryStart < 0 ? location : location.slice(0, queryStart);
  const query = new URLSearchParams(queryStart < 0 ? '' : location.slice(queryStart + 1));
  // Only the first two segments count: "#/settings/x" is still the settings page.
  const [first, second] = path.split('/').filter((piece) => piece !== '');
  return { path, route: pageFor(first, second, query) };
}

function pageFor(first: string | undefined, second: string | undefined, query: URLSearchParams): PageRoute {
  if (first === undefined) {
    return { page: 'home' };
  }
  if (first === 'form' && second !== undefined) {
    return { page: 'form', formKey: second, loadName: query.get('load') || null };
  }
  if (first === 'settings') {
    return { page: 'settings' };
  }
  return { page: 'not-found' };
}
