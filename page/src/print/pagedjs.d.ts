// The paged-media library ships no types; the print layout uses only this.
declare module 'pagedjs' {
  export class Previewer {
    preview(): Promise<unknown>;
  }
}
