// The patient-file list after the first render: which files match, the count, the empty state,
// the order, and the rows on screen. A list of thousands of files stays quick because only the
// rows in and near the viewport exist as elements; the list's padding stands in for the others,
// so the page scrolls as if every row were there. Each row's element is built once and reused,
// which keeps a "Delete" button disabled while its deletion runs, wherever the user scrolls.
import type { FileFacts } from './file-facts';
import { fileRowMarkup } from './home-markup';
import { sortFiles, type SortOrder } from './sort-orders';

export interface FileRow extends FileFacts {
  /** Built the first time the row comes into view. */
  element: HTMLElement | null;
  matches: boolean;
}

export interface FileListView {
  list: HTMLElement;
  count: HTMLElement;
  empty: HTMLElement;
  /** In listing order. */
  rows: FileRow[];
  /** Each order computed once: it depends only on which files are left, not on search or filter. */
  orders: Map<SortOrder, FileRow[]>;
  /** The matching files in the order shown. */
  matching: FileRow[];
  /** The rows in the list now, and the range of `matching` they cover. */
  onScreen: FileRow[];
  range: { start: number; end: number };
  rowHeight: number;
  rowHeightMeasured: boolean;
}

interface ViewControls {
  query: string;
  filter: string;
  order: SortOrder;
}

// Rows are one line each, 44px high in home.css; the height is measured once a row is laid out.
const DEFAULT_ROW_HEIGHT = 44;
// The range moves in steps of whole blocks, with rows to spare above and below the viewport.
const BLOCK_ROWS = 10;
const SPARE_ROWS = 10;

export function createFileListView(
  parts: Pick<FileListView, 'list' | 'count' | 'empty'>,
  files: readonly FileFacts[],
): FileListView {
  const rows = files.map((file) => ({ ...file, element: null, matches: true }));
  const view: FileListView = {
    ...parts,
    rows,
    orders: new Map(),
    matching: rows,
    onScreen: [],
    range: { start: 0, end: 0 },
    rowHeight: DEFAULT_ROW_HEIGHT,
    rowHeightMeasured: false,
  };
  showRowsInView(view, true);
  return view;
}

function countText(matching: number, total: number): string {
  return matching === total ? `(${total})` : `(${matching} of ${total})`;
}

/** `query` is already trimmed and lower-cased; an empty filter admits every form. */
function rowMatches(file: FileFacts, query: string, filter: string): boolean {
  const found = query === '' || file.patient.includes(query) || file.fileName.includes(query);
  return found && (filter === '' || file.template === filter);
}

export function updateFileListView(view: FileListView, { query, filter, order }: ViewControls): void {
  const needle = query.trim().toLowerCase();
  for (const row of view.rows) {
    row.matches = rowMatches(row, needle, filter);
  }
  let ordered = view.orders.get(order);
  if (ordered === undefined) {
    ordered = sortFiles(view.rows, order);
    view.orders.set(order, ordered);
  }
  view.matching = ordered.filter((row) => row.matches);
  view.empty.hidden = view.matching.length > 0;
  view.count.textContent = countText(view.matching.length, view.rows.length);
  showRowsInView(view, true);
}

/** Takes a deleted file out of the list and out of every computed order. */
export function removeFileRow(view: FileListView, row: FileRow): void {
  const others = (rows: FileRow[]) => rows.filter((candidate) => candidate !== row);
  view.rows = others(view.rows);
  view.matching = others(view.matching);
  view.onScreen = others(view.onScreen);
  for (const [order, rows] of view.orders) {
    view.orders.set(order, others(rows));
  }
  row.element?.remove();
}

export function rowOfElement(view: FileListView, element: Element): FileRow | undefined {
  return view.onScreen.find((row) => row.element === element);
}

/** Puts the rows that belong in the viewport into the list; `changed` says the matching files
 *  or their order changed, otherwise nothing happens while the range stays the same. */
export function showRowsInView(view: FileListView, changed = false): void {
  const range = rangeInView(view);
  if (!changed && range.start === view.range.start && range.end === view.range.end) {
    return;
  }
  view.range = range;
  const wanted = view.matching.slice(range.start, range.end);
  buildElements(wanted);
  placeElements(view.list, wanted);
  view.onScreen = wanted;
  view.list.style.paddingTop = `${range.start * view.rowHeight}px`;
  view.list.style.paddingBottom = `${(view.matching.length - range.end) * view.rowHeight}px`;
  measureRowHeight(view);
  if (changed) {
    // A shorter list may have pulled the page's scroll position back up.
    showRowsInView(view);
  }
}

function rangeInView(view: FileListView): { start: number; end: number } {
  const total = view.matching.length;
  const box = view.list.getBoundingClientRect();
  const top = box.top + view.list.clientTop;
  const first = Math.floor(-top / view.rowHeight);
  const last = Math.ceil((window.innerHeight - top) / view.rowHeight);
  const start = Math.floor(first / BLOCK_ROWS) * BLOCK_ROWS - SPARE_ROWS;
  const end = Math.ceil(last / BLOCK_ROWS) * BLOCK_ROWS + SPARE_ROWS;
  const clampedStart = Math.min(Math.max(start, 0), total);
  return { start: clampedStart, end: Math.min(Math.max(end, clampedStart), total) };
}

// New rows are parsed together: one parse for a screenful instead of one per row.
function buildElements(rows: readonly FileRow[]): void {
  const missing = rows.filter((row) => row.element === null);
  if (missing.length === 0) {
    return;
  }
  const template = document.createElement('template');
  template.innerHTML = missing.map(fileRowMarkup).join('');
  let element = template.content.firstElementChild;
  for (const row of missing) {
    row.element = element as HTMLElement;
    element = element!.nextElementSibling;
  }
}

// Rows that stay keep their element in place (and their focus); only the others move.
function placeElements(list: HTMLElement, rows: readonly FileRow[]): void {
  const wanted = new Set(rows.map((row) => row.element));
  for (const child of [...list.children]) {
    if (!wanted.has(child as HTMLElement)) {
      child.remove();
    }
  }
  let cursor = list.firstElementChild;
  for (const row of rows) {
    if (cursor !== null && row.element === cursor) {
      cursor = cursor.nextElementSibling;
    } else {
      list.insertBefore(row.element!, cursor);
    }
  }
}

function measureRowHeight(view: FileListView): void {
  if (view.rowHeightMeasured) {
    return;
  }
  const height = view.onScreen[0]?.element?.getBoundingClientRect().height ?? 0;
  if (height > 0) {
    view.rowHeightMeasured = true;
    if (height !== view.rowHeight) {
      view.rowHeight = height;
      showRowsInView(view, true);
    }
  }
}
