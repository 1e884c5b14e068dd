// Where this computer keeps the office's data: its own data folder, or an office database that
// several computers share. The password travels only with the request that needs it.
import { callHost } from './bridge';

export interface Connection {
  kind: 'computer' | 'database';
  host: string;
  port: number | null;
  database: string;
  user: string;
  require_encryption: boolean;
}

export interface SharedData {
  choice: Connection;
  /** What this computer's own folder holds, for "Copy … to the office database". */
  this_computer: { files: number; templates: number };
}

export type DatabaseState =
  'unreachable' | 'encryption' | 'password' | 'no_database' | 'empty' | 'foreign' | 'newer' | 'ready';

export interface DatabaseCheck {
  state: DatabaseState;
  message: string;
}

export interface CopyReport {
  files: { copied: number; skipped: number; kept_both: number; unreadable: number };
  templates: { copied: number; skipped: number };
  settings_copied: boolean;
}

export async function loadSharedData(): Promise<SharedData> {
  return callHost<SharedData>('shared/load');
}

/** Connects and says what the database is, changing nothing. */
export async function testConnection(connection: Connection, password: string): Promise<DatabaseCheck> {
  return callHost<DatabaseCheck>('shared/test', { connection, password: password || null });
}

/** Prepares an empty database for the office; answers what it is afterwards. */
export async function prepareDatabase(connection: Connection, password: string): Promise<DatabaseCheck> {
  return callHost<DatabaseCheck>('shared/prepare', { connection, password: password || null });
}

/** Makes the choice this computer's; for a database, whether it already holds practice settings. */
export async function useSharedData(connection: Connection, password: string): Promise<{ settings_in_store: boolean }> {
  return callHost<{ settings_in_store: boolean }>('shared/use', { connection, password: password || null });
}

export async function copyToDatabase(): Promise<CopyReport> {
  return callHost<CopyReport>('shared/copy');
}
