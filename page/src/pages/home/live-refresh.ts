// Another computer's saves and deletes appear without a reload. The page asks the program for its
// change count (a number the program's listener keeps, so asking costs no database work) a few
// times a second and lists again when it moved; the rows that did not change keep their elements,
// so search, sort, filter, scroll and focus stay as the user left them.
import { patientFileChanges } from '../../api/submissions';
import type { FileFacts } from './file-facts';
import type { FileListView } from './file-list-view';

export const CHANGE_POLL_MS = 300;

/** Calls `relist` each time the count moves from `seen`, for as long as the page is `active`. */
export function followChanges(active: () => boolean, seen: number | null, relist: () => Promise<void>): void {
  const tick = async () => {
    if (!active()) {
      return;
    }
    try {
      const count = await patientFileChanges();
      if (count !== seen) {
        seen = count;
        await relist();
      }
    } catch {
      // The listing's own failure says what is wrong; the next tick asks again.
    }
    if (active()) {
      window.setTimeout(() => void tick(), CHANGE_POLL_MS);
    }
  };
  window.setTimeout(() => void tick(), CHANGE_POLL_MS);
}

/** Puts a fresh listing in the view; the caller then updates it with the controls as they are. */
export function replaceFiles(view: FileListView, files: readonly FileFacts[]): void {
  const known = new Map(view.rows.map((row) => [row.name, row]));
  view.rows = files.map((file) => {
    const old = known.get(file.name);
    if (
      old !== undefined &&
      old.mtime === file.mtime &&
      old.patientName === file.patientName &&
      old.template === file.template
    ) {
      old.position = file.position;
      return old;
    }
    return { ...file, element: null, matches: true };
  });
  view.orders.clear();
}
