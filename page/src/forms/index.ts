// Every form, registered in the order the home page shows them.

import { registerForm } from '../toolkit/registry';
import { consentForm } from './consent-form';

registerForm(consentForm);
