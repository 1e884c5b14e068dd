// One form with its pickers, generation and printing; loadName names a patient file to prefill from.
import { escapeHtml } from '../frame/escape-html';

export async function renderFormPage(main: HTMLElement, formKey: string, _loadName: string | null): Promise<void> {
  main.innerHTML = `<h1 class="page-title">${escapeHtml(formKey)}</h1>`;
}
