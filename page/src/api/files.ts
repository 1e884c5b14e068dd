// Files in the data folder or at a path the user picked in a dialog this run; the host refuses others.
import { callHostBytes, postBytes } from './bridge';

export async function readFile(path: string): Promise<Uint8Array> {
  return callHostBytes('files/read', { path });
}

// Creates or replaces the file.
export async function writeFile(path: string, bytes: Uint8Array): Promise<void> {
  await postBytes(`files/write?path=${encodeURIComponent(path)}`, bytes);
}
