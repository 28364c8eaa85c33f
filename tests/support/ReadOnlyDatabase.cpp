/*
 * Asks the service manager to change a database's access mode and waits for the answer.
 * SetDatabaseReadOnly attaches, starts the action with a request block, reads its output to the
 * end and detaches; a refusal of the action is kept as text and thrown only after the detach, so
 * the handle is given back on both paths.
 */
#include "tests/support/ReadOnlyDatabase.h"

#include <ibase.h>

#include <stdexcept>

namespace TestSupport {

namespace {

void appendString(std::string& spb, char tag, const std::string& value) {
    spb += tag;
    // The length takes two bytes, low byte first: 300 becomes 0x2C, 0x01. A value may therefore
    // have up to 65535 bytes.
    spb += char(value.size() & 0xFF);
    spb += char((value.size() >> 8) & 0xFF);
    spb += value;
}

std::string statusText(const ISC_STATUS* status) {
    std::string text;
    char line[512];
    const ISC_STATUS* cursor = status;
    // fb_interpret moves cursor to the next message and returns 0 after the last.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        text += (text.empty() ? "" : "; ") + std::string(line);
    }
    return text;
}

}  // namespace

void SetDatabaseReadOnly(const std::string& path, bool readOnly) {
    std::string attach;
    attach += char(isc_spb_version);
    attach += char(isc_spb_current_version);
    attach += char(isc_spb_user_name);
    // Unlike appendString, the attach block takes a one-byte length, here the six letters of
    // SYSDBA.
    attach += char(6);
    attach += "SYSDBA";
    ISC_STATUS_ARRAY status;
    isc_svc_handle service = 0;
    char name[] = "service_mgr";
    if (isc_service_attach(status, 0, name, &service, short(attach.size()), attach.data())) {
        throw std::runtime_error("service manager refused: " + statusText(status));
    }
    std::string request;
    request += char(isc_action_svc_properties);
    appendString(request, isc_spb_dbname, path);
    request += char(isc_spb_prp_access_mode);
    request += char(readOnly ? isc_spb_prp_am_readonly : isc_spb_prp_am_readwrite);
    bool refused = isc_service_start(status, &service, nullptr, short(request.size()), request.data()) != 0;
    std::string why = refused ? statusText(status) : std::string();
    if (!refused) {
        // The change is done when the service has nothing more to tell.
        char ask[] = {char(isc_info_svc_line)};
        char answer[1024];
        for (;;) {
            if (isc_service_query(status, &service, nullptr, 0, nullptr, sizeof ask, ask, sizeof answer, answer)) {
                refused = true;
                why = statusText(status);
                break;
            }
            if (answer[0] != isc_info_svc_line) break;
            // Byte 0 is the item tag and the next two hold the line's length; a length of 0 ends
            // the output.
            unsigned length = unsigned(isc_vax_integer(answer + 1, 2));
            if (length == 0) break;
        }
    }
    ISC_STATUS_ARRAY detach;
    isc_service_detach(detach, &service);
    if (refused) {
        throw std::runtime_error("access mode not changed: " + why);
    }
}

}  // namespace TestSupport
