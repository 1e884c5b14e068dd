// Puts the real frame markup of index.html into the jsdom document.
import indexHtml from '../../index.html?raw';

export function loadFrame(): void {
  const parsed = new DOMParser().parseFromString(indexHtml, 'text/html');
  document.body.replaceWith(document.importNode(parsed.body, true));
}

export function mainArea(): HTMLElement {
  const main = document.getElementById('app');
  if (!main) {
    throw new Error('no main area');
  }
  return main;
}

export function activeLinks(): string[] {
  return [...document.querySelectorAll('.site-nav a.active')].map((link) => link.textContent ?? '');
}
