// Where every print document loads its page layout script from; the build emits it under this
// fixed name because the page's policy forbids inline scripts.
export const PAGED_LAYOUT_PATH = '/assets/paged-layout.js';
