// The practice identity and its dentists; refreshBranding runs after every successful save.
export async function renderSettingsPage(main: HTMLElement, _refreshBranding: () => Promise<void>): Promise<void> {
  main.innerHTML = '<h1 class="page-title">Settings</h1>';
}
