// The home page with 10,000 patient files, in jsdom: from the route to a filled page (listing
// answer parsed, rows built, controls wired), and one search keystroke's view update.
//   npx vitest bench --config page/vite.config.ts --dir bench --run
// The page in the real program (layout included) is measured by home_page.program.mjs.
import { afterAll, beforeAll, bench, describe } from 'vitest';
import type { SubmissionSummary } from '../page/src/api/submissions';
import { renderHomePage } from '../page/src/pages/home-page';
import type { FormDefinition } from '../page/src/toolkit/form-definition';
import { registerForm } from '../page/src/toolkit/registry';

const FILE_COUNT = 10_000;

const FORM_KEYS = [
  'treatment_plan', 'crown_pred', 'implant_pred', 'cdcp_pred', 'endo_pred', 'scaling_pred',
  'perio_pred', 'bridge_pred', 'denture_pred', 'extraction_pred', 'nightguard_pred', 'ortho_pred',
  'treatment_claim', 'consent_form', 'post_op_instructions', 'recall_letter', 'referral_letter',
];
const GIVEN_NAMES = ['Ann', 'Bo', 'Chloé', 'Dev', 'Émile', 'Farah', 'Gus', 'Hana', 'Ivan', 'Jun', 'Kai', 'Lena'];
const FAMILY_NAMES = ['Lee', 'Chen', 'Roy', 'Patel', 'Nguyen', 'Tremblay', 'Singh', 'Martin', 'Wong', 'Ouellet'];

// Newest first, one file per form, patient and day.
function patientFiles(): SubmissionSummary[] {
  const newest = Date.UTC(2024, 5, 30, 17, 0);
  return Array.from({ length: FILE_COUNT }, (_, index) => {
    const template = FORM_KEYS[index % FORM_KEYS.length];
    const patient = `${GIVEN_NAMES[index % GIVEN_NAMES.length]} ${FAMILY_NAMES[(index * 7) % FAMILY_NAMES.length]} ${index}`;
    const slug = patient.toLowerCase().replace(/[^a-z0-9]+/g, '-');
    const mtime = newest - index * 3_600_000;
    const day = new Date(mtime).toISOString().slice(0, 10);
    return { name: `${template}_${slug}_${day}.json`, template, patient_name: patient, mtime };
  });
}

function form(key: string): FormDefinition {
  return { key, title: key.replace(/_/g, ' '), subtitle: '', icon: '🦷', html: '', collect: () => ({}), prefill: () => {}, print: () => '' };
}

const listingAnswer = JSON.stringify(patientFiles());
const realFetch = globalThis.fetch;

beforeAll(() => {
  FORM_KEYS.forEach((key) => registerForm(form(key)));
  globalThis.fetch = async () => new Response(listingAnswer);
});
afterAll(() => {
  globalThis.fetch = realFetch;
});

async function renderedHomePage(): Promise<HTMLElement> {
  const main = document.createElement('main');
  document.body.replaceChildren(main);
  await renderHomePage(main);
  return main;
}

describe(`home page with ${FILE_COUNT} patient files`, () => {
  bench('route to a filled page', async () => {
    await renderedHomePage();
  });

  // A user typing a name and erasing it: every keystroke changes what shows.
  const keystrokes = ['c', 'ch', 'che', 'chen', 'chen ', 'chen 1', 'chen 12', 'chen 1', 'chen ', 'chen', 'che', 'ch', 'c', ''];
  let search: HTMLInputElement;
  let next = 0;
  bench(
    'one search keystroke',
    () => {
      search.value = keystrokes[next];
      next = (next + 1) % keystrokes.length;
      search.dispatchEvent(new Event('input'));
    },
    {
      setup: async () => {
        const main = await renderedHomePage();
        search = main.querySelector<HTMLInputElement>('#file-search')!;
        next = 0;
      },
    },
  );
});
