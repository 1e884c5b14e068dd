// The engine draws an empty date input as today's date in grey, month first, so an empty date
// reads as entered. Each date input carries its value in `data-date`; while it is not being
// edited the stylesheet shows that value as YYYY-MM-DD, or the hint "YYYY-MM-DD" when empty.
// An input without the attribute keeps the engine's own look, so a date is never shown empty
// while it holds a value.

const DATE_INPUTS = 'input[type="date"]';

function mirror(input: HTMLInputElement): void {
  input.dataset.date = input.value;
}

/** Writes every date input's current value into its `data-date`. */
export function showDates(root: ParentNode): void {
  for (const input of root.querySelectorAll<HTMLInputElement>(DATE_INPUTS)) mirror(input);
}

/** Keeps `data-date` of the date inputs inside `root` in step with what the user enters. */
export function wireDateInputs(root: HTMLElement): void {
  for (const type of ['input', 'change', 'focusout']) {
    root.addEventListener(type, (event) => {
      const target = event.target;
      if (target instanceof HTMLInputElement && target.type === 'date') mirror(target);
    });
  }
  showDates(root);
}
