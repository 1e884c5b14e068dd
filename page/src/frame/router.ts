// Renders the page named by the location hash into the main area and marks the current link.
import { errorText } from '../base/error-text';
import { renderFormPage } from '../pages/form-page';
import { renderHomePage } from '../pages/home-page';
import { renderSettingsPage } from '../pages/settings-page';
import { refreshBranding } from './branding';
import { resolveRoute, type PageRoute } from './routes';

export async function route(): Promise<void> {
  const { path, route: page } = resolveRoute(window.location.hash);
  markActiveLink(`#${path}`);
  const main = freshMainArea();
  window.scrollTo(0, 0);
  try {
    await renderPage(main, page);
  } catch (error) {
    console.error('Failed to load page:', error);
    showFailure(main, error);
  }
}

function markActiveLink(target: string): void {
  for (const link of document.querySelectorAll<HTMLAnchorElement>('.site-nav a')) {
    link.classList.toggle('active', link.getAttribute('href') === target);
  }
}

// Every render gets a new, empty main element in place of the old one. A render still running for
// an earlier hash keeps writing into its own element, now out of the document, so it can never
// overwrite the newer page; listeners the previous page left on the main area go with it.
function freshMainArea(): HTMLElement {
  const current = document.getElementById('app');
  if (!current) {
    throw new Error('the page frame has no main area');
  }
  const main = current.cloneNode(false) as HTMLElement;
  current.replaceWith(main);
  return main;
}

async function renderPage(main: HTMLElement, page: PageRoute): Promise<void> {
  switch (page.page) {
    case 'home':
      return renderHomePage(main);
    case 'form':
      return renderFormPage(main, page.formKey, page.loadName);
    case 'settings':
      return renderSettingsPage(main, refreshBranding);
    case 'not-found':
      main.replaceChildren(messageBox('empty-state', 'Page not found.'));
      return;
  }
}

function showFailure(main: HTMLElement, error: unknown): void {
  const text = errorText(error);
  main.replaceChildren(messageBox('flash error', `Failed to load page: ${text}`));
}

function messageBox(className: string, text: string): HTMLElement {
  const box = document.createElement('div');
  box.className = className;
  box.textContent = text;
  return box;
}
