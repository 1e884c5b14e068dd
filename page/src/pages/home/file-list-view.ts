// The patient-file list after the first render: which rows show, the count, the empty state and
// the order. Rows are built once; an update only flips `hidden` on rows whose state changed and
// moves nodes only when the order itself changed, so a keystroke costs one pass over plain
// records, not a rebuild of thousands of rows.
import type { FileFacts } from './file-facts';
import { sortFiles, type SortOrder } from './sort-orders';

export interface FileRow extends FileFacts {
  element: HTMLElement;
  visible: boolean;
}

export interface FileListView {
  list: HTMLElement;
  count: HTMLElement;
  empty: HTMLElement;
  /** In listing order. */
  rows: FileRow[];
  /** In the order the list shows them. */
  shown: FileRow[];
  /** Each order computed once: it depends only on which rows are left, not on search or filter. */
  orders: Map<SortOrder, FileRow[]>;
}

export interface ViewControls {
  query: string;
  filter: string;
  order: SortOrder;
}

/** Pairs each file with its rendered row: the list holds one row per file, in the files' order. */
export function attachFileListView(
  parts: Pick<FileListView, 'list' | 'count' | 'empty'>,
  files: readonly FileFacts[],
): FileListView {
  const elements = parts.list.children;
  if (elements.length !== files.length) {
    throw new Error(`the file list shows ${elements.length} rows for ${files.length} files`);
  }
  const rows = files.map((file, index) => ({ ...file, element: elements[index] as HTMLElement, visible: true }));
  return { ...parts, rows, shown: rows, orders: new Map() };
}

export function countText(visible: number, total: number): string {
  return visible === total ? `(${total})` : `(${visible} of ${total})`;
}

/** `query` is already trimmed and lower-cased; an empty filter admits every form. */
export function rowMatches(row: FileFacts, query: string, filter: string): boolean {
  const found = query === '' || row.patient.includes(query) || row.fileName.includes(query);
  return found && (filter === '' || row.template === filter);
}

export function updateFileListView(view: FileListView, { query, filter, order }: ViewControls): void {
  const needle = query.trim().toLowerCase();
  let visibleCount = 0;
  for (const row of view.rows) {
    const visible = rowMatches(row, needle, filter);
    if (visible !== row.visible) {
      row.visible = visible;
      row.element.hidden = !visible;
    }
    if (visible) {
      visibleCount += 1;
    }
  }
  view.empty.hidden = visibleCount > 0;
  view.count.textContent = countText(visibleCount, view.rows.length);
  showInOrder(view, order);
}

/** Takes a deleted file's row out of the list and out of every computed order. */
export function removeFileRow(view: FileListView, row: FileRow): void {
  const others = (rows: FileRow[]) => rows.filter((candidate) => candidate !== row);
  view.rows = others(view.rows);
  view.shown = others(view.shown);
  for (const [order, rows] of view.orders) {
    view.orders.set(order, others(rows));
  }
  row.element.remove();
}

export function rowOfElement(view: FileListView, element: Element): FileRow | undefined {
  return view.rows.find((row) => row.element === element);
}

function showInOrder(view: FileListView, order: SortOrder): void {
  let ordered = view.orders.get(order);
  if (ordered === undefined) {
    ordered = sortFiles(view.rows, order);
    view.orders.set(order, ordered);
  }
  if (sameRows(ordered, view.shown)) {
    return;
  }
  const fragment = document.createDocumentFragment();
  for (const row of ordered) {
    fragment.append(row.element);
  }
  view.list.append(fragment);
  view.shown = ordered;
}

function sameRows(first: readonly FileRow[], second: readonly FileRow[]): boolean {
  return first === second || (first.length === second.length && first.every((row, index) => row === second[index]));
}
