#!/usr/bin/env bash
# Opens every built layout in LibreOffice, converts it to PDF and looks for its key texts.
# Usage: render_templates.sh TEMPLATE_FOLDER WORK_FOLDER   (exit 77: LibreOffice or poppler missing)
set -u
templates=$1 work=$2
if ! command -v soffice >/dev/null || ! command -v pdftotext >/dev/null; then
  echo "skipped: soffice or pdftotext is not installed"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/pdf"

# Texts every layout shows, then each layout's own (one per line).
common=$'{{PRACTICE_NAME_HEADING}}\n{{PRACTICE_ADDRESS}}\n{{PRACTICE_CONTACT}}\n{{PRACTICE_FOOTER}}\nPage 1 of'
declare -A own=(
  [crown_pred]=$'CROWN PREDETERMINATION REQUEST\nPATIENT & INSURANCE INFORMATION\nSecondary Coverage?\nUPPER RIGHT — Q1\n18 17 16 15 14 13 12 11 21 22 23 24 25 26 27 28\nTOOTH TO BE CROWNED & CLINICAL FINDINGS\nTable 1: Proposed crown procedures and fees\nTOTAL ESTIMATED FEE\nStudy model / digital scan\nDentist Signature\nPage 2 of 2'
  [implant_pred]=$'IMPLANT PREDETERMINATION REQUEST\nPATIENT & INSURANCE INFORMATION\nSecondary Coverage?\nUPPER RIGHT — Q1\nCASE TYPE & RESTORATION PLAN\nImplant-supported full arch (All-on-X)\nRidge H (mm)\nTREATMENT TIMELINE\nFinal prosthesis delivery\nTreatment Start Date\nTOTAL ESTIMATED FEE\nInformed consent (signed)\nDentist Signature'
  [endo_pred]=$'ROOT CANAL (ENDODONTIC) PREDETERMINATION REQUEST\nTOOTH & ENDODONTIC FINDINGS\nPeriapical Diagnosis\nPROPOSED ENDODONTIC FEES\nTOTAL ESTIMATED FEE\nDentist Signature'
  [scaling_pred]=$'ADDITIONAL SCALING UNITS PREDETERMINATION REQUEST\nPATIENT & INSURANCE INFORMATION\nPatient Name\nSecondary Coverage?\nADDITIONAL SCALING & ROOT PLANING REQUEST\nPerio stage / grade\nPROPOSED SCALING & ROOT PLANING FEES\nDentist Signature'
  [perio_pred]=$'PERIODONTAL SURGERY PREDETERMINATION REQUEST\nPERIODONTAL DIAGNOSIS (AAP 2018 CLASSIFICATION)\nBleeding on Probing\nAffected Teeth\nSURGICAL PROCEDURES & FEES\nCLINICAL JUSTIFICATION\nDentist Signature'
  [cdcp_pred]=$'CDCP PREAUTHORIZATION REQUEST\nClient Name\nCDCP Client Number\nDENTAL CHART\nPROPOSED FEES — SCALING AND/OR CROWN\nCLINICAL RATIONALE\nTOTAL ESTIMATED FEE\nDentist Signature'
  [treatment_claim]=$'STANDARD DENTAL CLAIM (POST-TREATMENT)\nCLAIM SUMMARY\nTotal Treatment Visits\nPAYMENT SUMMARY\nOutstanding Balance\nPROCEDURES RENDERED\nTOTAL FEES CHARGED\nOriginal predetermination response\nDentist Signature'
  [bridge_pred]=$'FIXED BRIDGE PREDETERMINATION REQUEST\nCASE SUMMARY\nImplant Alternative Discussed?\nPROPOSED BRIDGE FEES\nTOTAL ESTIMATED FEE\nImplant consultation report (if alternative considered)\nDentist Signature'
  [denture_pred]=$'DENTURE PREDETERMINATION REQUEST\nCASE SUMMARY\nKennedy Classification\nPROPOSED DENTURE FEES\nTOTAL ESTIMATED FEE\nPre-prosthetic surgery report (if applicable)\nDentist Signature'
  [extraction_pred]=$'EXTRACTION PREDETERMINATION REQUEST\nUPPER RIGHT — Q1\nCASE OVERVIEW\nNumber of Teeth to Extract\nBone Graft Planned?\nPROPOSED EXTRACTION FEES\nTOTAL ESTIMATED FEE\nMedical clearance letter (if applicable)\nDentist Signature'
  [nightguard_pred]=$'OCCLUSAL APPLIANCE / NIGHT GUARD PREDETERMINATION\nAPPLIANCE SUMMARY\nPatient Wear Schedule\nPROPOSED APPLIANCE FEES\nTOTAL ESTIMATED FEE\nSleep / parafunction questionnaire\nDentist Signature'
  [ortho_pred]=$'ORTHODONTIC PREDETERMINATION REQUEST\nTREATING DENTIST / ORTHODONTIST\nORTHODONTIC CLASSIFICATION\nEstimated Duration\nCEPHALOMETRIC & CLINICAL MEASUREMENTS\nArch Length Discrepancy\nPROPOSED ORTHODONTIC FEES\nTOTAL ESTIMATED FEE\nStudy models (plaster or digital)\nDentist Signature'
  [addressed_letter]=$'RE: [[SUBJECT]]\nDear [Patient Name],\n[City, Province, Postal Code]\n[[BODY]]\nSincerely,\n{{DENTIST_NAME}} — Dentist'
  [treatment_plan]=$'RE: Your Personalized Treatment Plan\nDear [Patient Name],\nSUMMARY OF FINDINGS\nRECOMMENDED TREATMENT\ne.g., Recall exam – 01202\nTOTAL\nPhased over multiple appointments (see schedule below)\nEstimated number of appointments:\nLess: Estimated Insurance Coverage\nCredit card (Visa / Mastercard / Amex)\nInsurance estimates are not guarantees.\nPATIENT ACKNOWLEDGMENT\nI authorize {{PRACTICE_NAME}} to proceed\n{{DENTIST_NAME}} — Dentist'
  [handout]=$'[[BODY]]\nPatient Signature\n{{DENTIST_NAME}} — Dentist\nDate (YYYY-MM-DD)'
)
# Texts a layout must not show: another form's wording, a signer who does not sign it, and hints
# for whoever edits it, which are comments that never print.
never_common=$'right-click\nClick the box'
declare -A never=(
  [scaling_pred]=$'CDCP PREAUTHORIZATION\nCDCP CLIENT'
  [treatment_claim]=$'ESTIMATED\nproposed treatment'
  [endo_pred]=$'27211\nproposed crown'
  [addressed_letter]=$'Patient Signature\nDate (YYYY-MM-DD)'
)

# A private profile, so that a running LibreOffice or a parallel run does not interfere.
timeout 300 soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to pdf \
  --outdir "$work/pdf" "$templates"/*.ott > "$work/soffice.log" 2>&1

passed=0 failed=0
for template in "$templates"/*.ott; do
  key=$(basename "$template" .ott)
  pdf=$work/pdf/$key.pdf
  problems=()
  if [ ! -s "$pdf" ]; then
    problems+=("LibreOffice could not convert it")
  else
    text=$(pdftotext "$pdf" - | tr -s '[:space:]' ' ')
    while IFS= read -r expected; do
      [ -z "$expected" ] && continue
      [[ "$text" == *"$expected"* ]] || problems+=("missing \"$expected\"")
    done <<< "$common"$'\n'"${own[$key]-}"
    while IFS= read -r unwanted; do
      [ -z "$unwanted" ] && continue
      [[ "$text" != *"$unwanted"* ]] || problems+=("shows \"$unwanted\"")
    done <<< "$never_common"$'\n'"${never[$key]-}"
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok $key"
    passed=$((passed + 1))
  else
    printf 'FAIL %s: %s\n' "$key" "$(IFS=';'; echo "${problems[*]}")"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
