/*
 * Looks up the text names of HTTP verbs and transport results in fixed tables that pair each
 * enumerator with its name.
 */
#include "data/envelope.h"

#include "net/zorvo/enum_table.h"

namespace {

constexpr std::array kMethods{T2_ENUM_ENTRY(HttpMethod, GET), T2_ENUM_ENTRY(HttpMethod, POST),
                              T2_ENUM_ENTRY(HttpMethod, PUT), T2_ENUM_ENTRY(HttpMethod, DELETE)};
// An enumerator added to TransportResult needs an entry here as well, since Name searches only
// this table.
constexpr std::array kResults{
    T2_ENUM_ENTRY(TransportResult, InProgress), T2_ENUM_ENTRY(TransportResult, Success),
    T2_ENUM_ENTRY(TransportResult, ConnectionError), T2_ENUM_ENTRY(TransportResult, ProtocolError),
    T2_ENUM_ENTRY(TransportResult, DataProcessingError)};

}  // namespace

std::string_view Name(HttpMethod value) { return enum_table::NameOf(kMethods, value); }
std::string_view Name(TransportResult value) { return enum_table::NameOf(kResults, value); }
