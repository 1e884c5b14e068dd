// Every value a page puts into markup passes through here. The apostrophe is kept as it is:
// the pages quote every attribute with double quotation marks.
export function escapeHtml(value: unknown): string {
  if (value === null || value === undefined) {
    return '';
  }
  return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
