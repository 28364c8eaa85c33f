#pragma once
// The client's name a receivable instalment carries, as the readers whose
// source rows hold only the client's code look it up in the target.

#include <string>

namespace UClienteDoReceber {

// The name of the client of the id as the target's client view holds it
// (TRecCliente); empty when the target has no such client.
std::string Nome(int idCliente);

}  // namespace UClienteDoReceber
