// A form described as data: the JSON file `forms/data/<key>.json` that the page, the print and the
// program all read. These types name what the page reads of it; `forms/README.md` is the reference.

/** A field of a section, or a column of a table. */
export interface DescribedField {
  name: string;
  /** Screen caption; a check box group or a radio group may go without one. */
  caption?: string;
  control: string;
  /** The option list's name among the file's top-level arrays. */
  options?: string;
  unit?: string;
  min?: number;
  max?: number;
  step?: number;
  rows?: number;
  placeholder?: string;
  required?: boolean;
  wide?: boolean;
  /** A table column's fixed width, such as "160px". */
  width?: string;
  /** A date the print shows in its ISO form, as the document does. */
  iso?: boolean;
  /** What a new table row's cell starts with. */
  value?: string | number;
  /** A table cell that prints "—" when it is blank. */
  dash?: boolean;
  /** Print caption: absent = the screen caption, false = not printed. */
  print?: string | boolean;
  /** A select's shown text for each option, such as "Stage {option}"; the record keeps the option. */
  labels?: string;
  /** Printed as a line of its own under the grid, and left out when blank. */
  print_line?: boolean;
  /** A wide field that takes a row of its own inside its run's grid. */
  span?: boolean;
  /** A yes/no select's shown texts; the record holds true or false. */
  yes?: string;
  no?: string;
  /** A choice group's caption shows as a subsection title. */
  subtitle?: boolean;
  /** A table column the print right-aligns, as numbers. */
  num?: boolean;
  /** The option list is each entry's member of this name in the object `options` names, one after another. */
  each?: string;
}

/** A signature pad of a `signature` widget and its line in the print. */
export interface DescribedPad {
  /** Record key prefix: `patient` keeps `patient_signature` and `patient_signed_at`. */
  signer: string;
  caption: string;
  /** The print's heading over the pad's line, and the text (named in `texts`) between them. */
  print?: string;
  text?: string;
  /** The signer's name on the line: the text at this record path, or `default` when blank. */
  name?: string;
  default?: string;
  /** What the line says the signer is ("Witness"). */
  role: string;
  /** The pad shows, and its line prints, only when this yes/no field says yes or the pad holds a signature. */
  shown_by?: string;
}

/** One block of the form, in screen and print order: a widget, a table or a group of fields. */
export interface DescribedSection {
  widget?: string;
  title?: string;
  /** Print heading when it differs from the screen's title. */
  print?: string | boolean;
  /** The fields are kept under this key of the record; absent, at its top level. */
  record?: string;
  /** How the narrow fields sit: auto, two or three across. */
  grid?: string;
  fields?: readonly DescribedField[];
  /** The print leaves the section out, heading and all, when it holds nothing. */
  omit_empty?: boolean;
  /** A repeatable table's name, its columns, its add button. */
  table?: string;
  columns?: readonly DescribedField[];
  add?: string;
  /** A new form gets one empty row unless this is false. */
  empty_row?: boolean;
  /** A table's screen help line (written in place), or a widget's note (named in `texts`). */
  note?: string;
  print_note?: string;
  /** A widget's field name (the tooth chart's record key). */
  name?: string;
  /** Teeth the printed chart highlights: the teeth of a table's rows, or the list at a record path. */
  marked?: { rows?: string; field?: string };
  rows?: number;
  placeholder?: string;
  tooth_caption?: string;
  tooth_default?: string;
  /** What the print shows for a fee row's blank tooth: a text, or the value at a record path. */
  print_tooth_default?: string;
  print_tooth_from?: string;
  /** A screen help line under a widget, written in place. */
  help?: string;
  /** A form's own print of the section, by this name (`printed_by` the form's module). */
  printed_by?: string;
  /** The declaration's or authorization's text, named in `texts`. */
  text?: string;
  /** The form's own print gives the section's heading too (it depends on the record). */
  own_heading?: boolean;
  /** The treating dentist's name ends the section's printed grid under this caption. */
  print_provider?: string;
  /** The document date's caption, on screen and on the print's date line. */
  caption?: string;
  /** The section's help line stands under its fields. */
  help_below?: boolean;
  /** A `fee_table`'s procedure column caption. */
  procedure_caption?: string;
  /** An `implant_timeline`'s phases (a list of number, procedure, duration) and status options, by name. */
  phases?: string;
  options?: string;
  /** A table's print class ("pred-fees" when absent), and whether it prints with no rows. */
  print_table?: string;
  print_empty?: boolean;
  /** A `signature` widget's pads. */
  pads?: readonly DescribedPad[];
  /** A recorded section's groups in screen order: fields, a table, or fields kept under a key of their own. */
  parts?: readonly DescribedSection[];
  /** The section's record is stored only while this number field holds a number other than 0, else null. */
  present_when?: string;
  /** A `cdcp_crown_cards` widget's card: its fields and its fee table. */
  card?: DescribedSection & { fees: DescribedSection };
}

/** A sentence: a text with {path} slots and **bold** runs, or a list of parts in order. A part whose
 *  slot is blank drops out; `first` is the first of its sentences that holds something. */
export type Sentence = string | readonly (string | { first: readonly Sentence[] })[];

/** A block of a letter's body, in order. */
export interface LetterBlock {
  /** A paragraph, left out when it holds nothing; `class` its print class. */
  p?: Sentence;
  class?: string;
  heading?: string;
  /** Captioned values in a grid ("two": two across). */
  grid?: string;
  fields?: readonly { caption: string; value: string }[];
  /** A long text boxed, the ticked options among all, or a bulleted list, at a record path. */
  narrative?: string;
  choices?: string;
  list?: string;
  /** The block of the description's `from` member chosen by the value at this path: its lead
   *  bullets and headed lists; `otherwise` when it has none for the value. */
  instructions?: string;
  from?: string;
  otherwise?: Sentence;
  /** The print of the form's section of this title. */
  section?: string;
  /** The block is left out when the value at its path (every field of its grid) is blank. */
  omit_empty?: boolean;
}

/** The print of a letter: its date and chart reference, addressee, RE line, salutation, body,
 *  closing, signer and the practice's note. */
export interface LetterPrint {
  chart?: string;
  /** Record paths of the addressee's lines, the first in bold; a list gives a line per item. */
  recipient: readonly string[];
  re: Sentence;
  /** Always ends in one comma. */
  salutation: Sentence;
  body: readonly LetterBlock[];
  /** The record path of the closing; "Sincerely," when blank. */
  closing: string;
  /** "signature": the dentist's signature line; "name": the signer's name over the practice's. */
  signer: string;
  /** Context paths of the practice's details under the letter, shown when it has an address. */
  practice_note: readonly string[];
}

/** The print of a handout: its title, its lede, its date line under that caption, and its body. */
export interface HandoutPrint {
  title: string;
  lede: Sentence;
  date: string;
  body: readonly LetterBlock[];
}

/** The file as the page reads it: option lists at the top, shared texts, the print head and the sections. */
export interface Description {
  texts?: Readonly<Record<string, string>>;
  /** The print's title, its lede (named in `texts`, or the given values of `lede_fields` joined by " — "),
   * the heading over the treating dentist, the section that prints the whole opening; or a letter's or handout's. */
  print: {
    title?: string;
    lede?: string;
    provider?: string;
    lede_fields?: readonly string[];
    printed_by?: string;
    letter?: LetterPrint;
    handout?: HandoutPrint;
  };
  /** The first keys of the stored record, in the order patient files keep them; the rest follow the sections. */
  record_order?: readonly string[];
  sections: readonly DescribedSection[];
}

/** The named option list; a name the file lacks is a mistake in the description and throws. */
export function optionList<T = string>(
  description: Description,
  name: string | undefined,
  each?: string,
): readonly T[] {
  let list = name === undefined ? undefined : (description as unknown as Record<string, unknown>)[name];
  if (each !== undefined && typeof list === 'object' && list !== null)
    list = Object.values(list).flatMap((entry) => valueAt(entry as Record<string, unknown>, each) ?? []);
  if (!Array.isArray(list)) throw new Error(`the description has no option list "${name ?? ''}"`);
  return list as T[];
}

/** The named shared text; a name the file lacks is a mistake in the description and throws. */
export function sharedText(description: Description, name: string | undefined): string {
  const text = name === undefined ? undefined : description.texts?.[name];
  if (text === undefined) throw new Error(`the description has no text "${name ?? ''}"`);
  return text;
}

/** The value at a dotted path of the record ("tooth.number"). */
export function valueAt(record: Readonly<Record<string, unknown>>, path: string): unknown {
  let value: unknown = record;
  for (const key of path.split('.'))
    value = typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[key] : undefined;
  return value;
}

/** The caption a field or section prints under, or null when it is not printed. */
export function printCaption(print: string | boolean | undefined, screen: string | undefined): string | null {
  if (print === false) return null;
  return typeof print === 'string' ? print : (screen ?? '');
}

/** False when the section's `present_when` number field holds no number other than 0: the record
 *  then stores null for the section and the print leaves it out. */
export function isPresent(entry: DescribedSection, values: unknown): boolean {
  if (entry.present_when === undefined) return true;
  const value =
    typeof values === 'object' && values !== null
      ? valueAt(values as Record<string, unknown>, entry.present_when)
      : undefined;
  return typeof value === 'number' && Number.isFinite(value) && value !== 0;
}
