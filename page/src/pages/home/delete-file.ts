// Deleting a patient file from its row: the native confirmation first, the button disabled while
// the program deletes, the native message box when it fails.
import { deleteSubmission } from '../../api/submissions';
import { errorText } from '../../base/error-text';

function deleteQuestion(label: string): string {
  return `Delete "${label}"? This cannot be undone.`;
}

/** True once the file is gone; false when the user declined or the deletion failed. */
export async function deleteFileOfButton(button: HTMLButtonElement): Promise<boolean> {
  const name = button.dataset.name ?? '';
  const label = button.dataset.label ?? name;
  if (!window.confirm(deleteQuestion(label))) {
    return false;
  }
  button.disabled = true;
  try {
    await deleteSubmission(name);
    return true;
  } catch (error) {
    window.alert(`Delete failed: ${errorText(error)}`);
    button.disabled = false;
    return false;
  }
}
