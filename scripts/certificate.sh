# shellcheck shell=bash
# The maker's code-signing certificate, for the scripts that sign: source
# this file, then
#   certificate_check FOLDER   checks the PKCS#12 file SIGN_PKCS12 and its
#                              password SIGN_PASSWORD; on a fault it sets
#                              certificate_fault to what is wrong and what to
#                              do, and fails. Otherwise it writes into FOLDER
#                              signer.pem (the certificate of the private
#                              key) and chain.pem (every certificate of the
#                              file), which the functions below read.
#   certificate_name PEM       the name Windows shows for the holder
#   certificate_is_self_signed PEM
#   certificate_hash PEM       the SHA-256 of the certificate (DER), in hex
#   verify_signature EXE FOLDER LOG
#                              osslsigncode verify: the signature is intact
#                              and made with the certificate checked into
#                              FOLDER; the verifier's report goes to LOG.
# The password reaches openssl through the environment, never a command
# line, and the private key only ever passes through a pipe.

# An option for the files in the older encryption (RC2), as older Windows
# exports them: OpenSSL 3 reads those only with its legacy provider.
pkcs12_options=()
pkcs12() { openssl pkcs12 -in "$SIGN_PKCS12" -passin env:SIGN_PASSWORD "${pkcs12_options[@]}" "$@"; }

# shellcheck disable=SC2034  # certificate_fault is read by the caller
certificate_check() {
  local folder=$1 errors public_key pem usage
  certificate_fault=
  if [ -z "${SIGN_PKCS12:-}" ]; then
    certificate_fault="SIGN_PKCS12 is not set: name the PKCS#12 file of the code-signing certificate"
    return 1
  fi
  if ! [ -f "$SIGN_PKCS12" ] || ! [ -r "$SIGN_PKCS12" ]; then
    certificate_fault="cannot read the certificate file $SIGN_PKCS12"
    return 1
  fi
  if ! command -v openssl >/dev/null; then
    certificate_fault="openssl is not installed (scripts/setup.sh installs it)"
    return 1
  fi
  export SIGN_PASSWORD=${SIGN_PASSWORD:-}
  pkcs12_options=()
  if ! errors=$(pkcs12 -noout 2>&1); then
    if [[ $errors == *unsupported* ]] && pkcs12 -legacy -noout >/dev/null 2>&1; then
      pkcs12_options=(-legacy)
    else
      case $errors in
        *"invalid password"* | *"mac verify failure"*)
          certificate_fault="wrong password for $SIGN_PKCS12 (SIGN_PASSWORD)" ;;
        *) certificate_fault="$SIGN_PKCS12 is not a PKCS#12 certificate file" ;;
      esac
      return 1
    fi
  fi
  pkcs12 -nokeys 2>/dev/null | sed -n '/^-----BEGIN CERTIFICATE-----$/,/^-----END CERTIFICATE-----$/p' \
    >"$folder/chain.pem"
  if ! openssl x509 -in "$folder/chain.pem" -noout 2>/dev/null; then
    certificate_fault="$SIGN_PKCS12 holds no certificate"
    return 1
  fi
  # The signer is the certificate of the private key's public half.
  public_key=$(pkcs12 -nocerts -nodes 2>/dev/null | openssl pkey -pubout 2>/dev/null) || public_key=
  if [ -z "$public_key" ]; then
    certificate_fault="$SIGN_PKCS12 holds no private key; export the certificate together with its private key"
    return 1
  fi
  : >"$folder/signer.pem"
  while IFS= read -r -d '' pem; do
    if [ "$(openssl x509 -noout -pubkey <<<"$pem" 2>/dev/null)" = "$public_key" ]; then
      printf '%s\n' "$pem" >"$folder/signer.pem"
      break
    fi
  done < <(awk '/^-----BEGIN CERTIFICATE-----$/ { pem = "" } { pem = pem $0 "\n" }
                /^-----END CERTIFICATE-----$/ { printf "%s%c", pem, 0 }' "$folder/chain.pem")
  if [ ! -s "$folder/signer.pem" ]; then
    certificate_fault="no certificate in $SIGN_PKCS12 belongs to its private key; export the certificate together with its own private key"
    return 1
  fi
  if ! openssl x509 -in "$folder/signer.pem" -noout -checkend 0 >/dev/null; then
    certificate_fault="the certificate in $SIGN_PKCS12 expired on $(openssl x509 -in "$folder/signer.pem" -noout -enddate | sed 's/^notAfter=//'); Windows takes no signature made with it: renew it"
    return 1
  fi
  # Without an extended key usage a certificate serves any purpose; with
  # one, Windows takes its signature on a program only for code signing.
  usage=$(openssl x509 -in "$folder/signer.pem" -noout -ext extendedKeyUsage 2>/dev/null | sed -n '2,$s/^ *//p')
  if [ -n "$usage" ] && [[ $usage != *"Code Signing"* ]]; then
    certificate_fault="the certificate in $SIGN_PKCS12 is not for code signing (it is for: $usage); use a code-signing certificate"
    return 1
  fi
}

certificate_name() {
  local subject name
  subject=$(openssl x509 -in "$1" -noout -subject -nameopt multiline,utf8,-esc_msb)
  name=$(sed -n 's/^ *commonName *= //p' <<<"$subject" | head -n 1)
  [ -n "$name" ] || name=$(sed -n 's/^ *organizationName *= //p' <<<"$subject" | head -n 1)
  [ -n "$name" ] || name=$(openssl x509 -in "$1" -noout -subject -nameopt oneline,utf8,-esc_msb | sed 's/^subject=//')
  printf '%s\n' "$name"
}

certificate_issuer_name() {
  local issuer
  issuer=$(openssl x509 -in "$1" -noout -issuer -nameopt multiline,utf8,-esc_msb)
  sed -n 's/^ *commonName *= //p' <<<"$issuer" | head -n 1
}

certificate_is_self_signed() {
  [ "$(openssl x509 -in "$1" -noout -subject_hash)" = "$(openssl x509 -in "$1" -noout -issuer_hash)" ]
}

certificate_hash() { openssl x509 -in "$1" -outform DER | sha256sum | cut -d ' ' -f 1; }

# The chain is checked up to a root among the certificates of the PKCS#12
# file and the system's authorities, so a self-signed certificate is its
# own root; the signer must be the file's own certificate (its hash pinned).
# Revocation lists are not fetched: a release is made without the network.
verify_signature() {
  local exe=$1 folder=$2 log=$3 options help
  cat "$folder/chain.pem" >"$folder/anchors.pem"
  if [ -r /etc/ssl/certs/ca-certificates.crt ]; then cat /etc/ssl/certs/ca-certificates.crt >>"$folder/anchors.pem"; fi
  options=(verify -in "$exe" -CAfile "$folder/anchors.pem" -require-leaf-hash "sha256:$(certificate_hash "$folder/signer.pem")")
  # osslsigncode 2.8 and later fetch the lists unless told not to; older
  # ones never do, and know no such option.
  help=$(osslsigncode verify --help 2>&1) || true
  if [[ $help == *-ignore-crl* ]]; then options+=(-ignore-crl); fi
  osslsigncode "${options[@]}" >"$log" 2>&1
}
