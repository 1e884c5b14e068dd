// The start page: a card per registered form, then the patient files with search, sort, form
// filter, "Edit" links and deletion.
import { listSubmissions, patientFileChanges, type SubmissionSummary } from '../api/submissions';
import { errorText } from '../base/error-text';
import { allForms } from '../toolkit/registry';
import { deleteFileOfButton } from './home/delete-file';
import { describeFile } from './home/file-facts';
import {
  createFileListView,
  removeFileRow,
  rowOfElement,
  showRowsInView,
  updateFileListView,
  type FileListView,
} from './home/file-list-view';
import { homePageMarkup } from './home/home-markup';
import { followChanges, replaceFiles } from './home/live-refresh';
import { isSortOrder } from './home/sort-orders';

interface Controls {
  query: string;
  filter: string;
  order: string;
}

// `kept`: the search, filter and sort of the page this one replaces, when it is drawn again.
export async function renderHomePage(main: HTMLElement, kept?: Controls): Promise<void> {
  // Asked before the listing (the program answers in order), so no change between them goes unseen.
  const counted = patientFileChanges().catch(() => null);
  let summaries: SubmissionSummary[] = [];
  let listingError: string | null = null;
  try {
    summaries = await listSubmissions();
  } catch (error) {
    listingError = errorText(error);
  }
  const files = summaries.map(describeFile);
  main.innerHTML = homePageMarkup({ forms: allForms(), files, listingError });

  const view = createFileListView(
    { list: part(main, '#file-list'), count: part(main, '#file-count'), empty: part(main, '#file-empty') },
    files,
  );
  const search = part<HTMLInputElement>(main, '#file-search');
  const sort = part<HTMLSelectElement>(main, '#file-sort');
  const filter = part<HTMLSelectElement>(main, '#file-template');
  if (kept !== undefined) {
    search.value = kept.query;
    filter.value = kept.filter;
    sort.value = kept.order;
  }
  const update = () =>
    updateFileListView(view, {
      query: search.value,
      filter: filter.value,
      order: isSortOrder(sort.value) ? sort.value : 'mtime-desc',
    });

  if (kept !== undefined) {
    update();
  }
  let following = true;
  const drawAgain = async () => {
    following = false;
    await renderHomePage(main, { query: search.value, filter: filter.value, order: sort.value });
  };
  main.querySelector('#file-retry')?.addEventListener('click', () => void drawAgain());
  followChanges(
    () => following && main.isConnected,
    await counted,
    async () => {
      const fresh = (await listSubmissions()).map(describeFile);
      // The empty and failed states have markup of their own: those pages are drawn again whole.
      if (listingError !== null || fresh.length === 0 || view.rows.length === 0) {
        await drawAgain();
        return;
      }
      replaceFiles(view, fresh);
      update();
    },
  );
  search.addEventListener('input', update);
  sort.addEventListener('change', update);
  filter.addEventListener('change', update);
  // The window outlives this page: the listeners leave with the first event after a new route.
  const followViewport = () => {
    if (main.isConnected) {
      showRowsInView(view);
    } else {
      window.removeEventListener('scroll', followViewport);
      window.removeEventListener('resize', followViewport);
    }
  };
  window.addEventListener('scroll', followViewport, { passive: true });
  window.addEventListener('resize', followViewport);
  view.list.addEventListener('click', (event) => {
    const button = (event.target as Element).closest<HTMLButtonElement>('button.row-delete');
    if (button !== null && !button.disabled) {
      void deleteRow(view, button, update);
    }
  });
}

async function deleteRow(view: FileListView, button: HTMLButtonElement, update: () => void): Promise<void> {
  const row = rowOfElement(view, button.closest('.file-row') ?? button);
  if (row !== undefined && (await deleteFileOfButton(button))) {
    removeFileRow(view, row);
    update();
  }
}

// Parts are looked up under this page's own main area: a later route replaces the main element.
function part<Found extends HTMLElement = HTMLElement>(main: HTMLElement, selector: string): Found {
  const element = main.querySelector<Found>(selector);
  if (element === null) {
    throw new Error(`the home page has no ${selector}`);
  }
  return element;
}
