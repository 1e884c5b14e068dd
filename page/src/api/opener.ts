// Hands a document this run saved to the system's default application.
import { callHost } from './bridge';

export async function openWithDefaultApplication(path: string): Promise<void> {
  await callHost('opener/open', { path });
}
