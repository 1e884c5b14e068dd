// The start page: form cards and the patient files.
export async function renderHomePage(main: HTMLElement): Promise<void> {
  main.innerHTML = '<h1 class="page-title">Forms generator</h1>';
}
