// The Patient and Insurance sections shared by the predetermination and
// claim forms, and the conversions their records need.

import { type FormRecord, joinLines, recordOf, splitLines } from '../base/coercions';
import { hasSecondaryCoverage } from '../base/secondary-coverage';
import { field, fieldGrid, input, section, select, textArea } from './markup';
import { collectSection, type FieldConverters, prefillSection } from './sections';

/** Collect conversions of the Insurance section: `secondary` becomes a boolean. */
export const insuranceReaders: FieldConverters = {
  secondary: (value) => hasSecondaryCoverage(value),
};

/** Prefill conversions of the Insurance section: `secondary` becomes the option
 *  value "true" or "false", so a record without insurance selects "No". */
export const insuranceWriters: FieldConverters = {
  secondary: (value) => (hasSecondaryCoverage(value) ? 'true' : 'false'),
};

const patientReaders: FieldConverters = { address: splitLines };
const patientWriters: FieldConverters = { address: joinLines };

const ADDRESS_EXAMPLE = '123 Main Street\nToronto, ON  M5V 2T6';

/** The Patient and Insurance fieldsets. */
export function patientInsuranceSections(): string {
  const patient = section(
    'Patient',
    fieldGrid(
      field('Patient Name *', input('text', 'name', { required: true })) +
        field('Chart / File No.', input('text', 'chart_number')) +
        field('Date of Birth', input('date', 'date_of_birth')) +
        field('Phone', input('tel', 'phone')) +
        field('Address (one line per row)', textArea('address', { rows: 2, placeholder: ADDRESS_EXAMPLE }), true),
    ),
    'patient',
  );
  const insurance = section(
    'Insurance',
    fieldGrid(
      field('Carrier', input('text', 'carrier')) +
        field('Carrier ID / EDI', input('text', 'carrier_id')) +
        field('Policy / Plan No.', input('text', 'policy_number')) +
        field('Certificate / Division', input('text', 'certificate')) +
        field('Subscriber / Policyholder', input('text', 'subscriber')) +
        field('Relationship', select('relationship', [{ value: '', text: '—' }, 'Self', 'Spouse', 'Child', 'Other'])) +
        field('Subscriber DOB', input('date', 'subscriber_dob')) +
        field(
          'Secondary Coverage?',
          select('secondary', [
            { value: 'false', text: 'No' },
            { value: 'true', text: 'Yes (attach details)' },
          ]),
        ),
    ),
    'insurance',
  );
  return patient + insurance;
}

/** The `patient` and `insurance` records of the shared sections. */
export function collectPatientInsurance(form: ParentNode): { patient: FormRecord; insurance: FormRecord } {
  return {
    patient: collectSection(form, 'patient', patientReaders),
    insurance: collectSection(form, 'insurance', insuranceReaders),
  };
}

/** Writes a record's `patient` and `insurance` (empty records when missing). */
export function prefillPatientInsurance(form: ParentNode, record: FormRecord): void {
  prefillSection(form, 'patient', recordOf(record.patient), patientWriters);
  prefillSection(form, 'insurance', recordOf(record.insurance), insuranceWriters);
}
