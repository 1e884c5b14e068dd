import { describe, expect, it } from 'vitest';

// The page's folders from the bottom up. A module imports from its own folder or from folders
// beneath it, never from above, so no two folders import each other.
const LAYERS = ['base', 'api', 'print', 'toolkit', 'forms', 'pages', 'frame'];

const SOURCES = import.meta.glob<string>('./**/*.ts', { query: '?raw', import: 'default', eager: true });

const IMPORTED =
  /(?:^|\n)\s*(?:import|export)\s[^'"]*?from\s+'([^']+)'|(?:^|\n)\s*import\s+'([^']+)'|\bimport\(\s*'([^']+)'\s*\)/g;

// The folder under page/src a path (relative to page/src) lies in; none outside it or at its root.
function folderOf(path: string): string | null {
  const parts = path.split('/');
  return parts.length > 1 && !parts[0]!.startsWith('..') ? parts[0]! : null;
}

// Resolves an import specifier against the importing file's path, both relative to page/src.
function resolved(file: string, specifier: string): string | null {
  if (!specifier.startsWith('.')) return null;
  const parts = file.split('/').slice(0, -1);
  for (const piece of specifier.split('/')) {
    if (piece === '..') {
      if (parts.length === 0) return '..';
      parts.pop();
    } else if (piece !== '.') parts.push(piece);
  }
  return parts.join('/');
}

// Every import of a folder's modules that reaches a folder above it, as "file → specifier".
function upwardImports(folder: string): string[] {
  const rank = LAYERS.indexOf(folder);
  return Object.entries(SOURCES).flatMap(([key, source]) => {
    const file = key.slice(2);
    if (folderOf(file) !== folder) return [];
    return Array.from(source.matchAll(IMPORTED), (match) => match[1] ?? match[2] ?? match[3] ?? '')
      .filter((specifier) => {
        const target = resolved(file, specifier);
        const targetFolder = target === null ? null : folderOf(target);
        return targetFolder !== null && targetFolder !== folder && !(LAYERS.indexOf(targetFolder) < rank);
      })
      .map((specifier) => `${file} → ${specifier}`);
  });
}

describe('page folders', () => {
  it('are all ranked', () => {
    const folders = new Set(
      Object.keys(SOURCES)
        .map((key) => folderOf(key.slice(2)))
        .filter((folder) => folder !== null),
    );
    expect([...folders].sort()).toEqual([...LAYERS].sort());
  });

  it.each(LAYERS)('%s imports only from the folders beneath it', (folder) => {
    expect(upwardImports(folder)).toEqual([]);
  });
});
