#pragma once
// The check of a source when the technician chooses it: the source is
// reached and one table the driver reads is read (no row of it), so that a
// wrong file, a database of another system, a mistyped host or a refused
// password are told at once, in words that say what is wrong and what was
// expected, and not as the client's own text when an import is opened.
//
//     UVerificacaoOrigem::Verifica(conexao, "Solution", "TBLCDSCLI0");
//     // EOrigemRecusada: "A origem não é um banco de dados do sistema
//     // Solution: arquivo "/dados/outro.fdb". Falta a tabela "TBLCDSCLI0"."

#include "platform/Exception.h"

#include <string>
#include <string_view>

class ESourceDatabaseError;
class TSourceConnection;

// A source that cannot be used as it was given; the message says why and
// what to correct. The source may be given again.
class EOrigemRecusada : public Exception {
public:
    using Exception::Exception;
};

namespace UVerificacaoOrigem {

// The first table a query reads: the name after the first FROM of the
// outer query (a derived table's own first table), as written, with its
// qualifiers and quotes; empty when there is none, or when the query
// starts with WITH (its first name may be one of its own).
std::string TabelaDaConsulta(std::string_view sql);

// Connects and reads no row of tabela (only connects when tabela is
// empty); a failure raises EOrigemRecusada with Descreve's text. The
// connection stays connected when it passes.
void Verifica(TSourceConnection& conexao, std::string_view sistema, std::string_view tabela);

// What a failure of the source says to the technician: what is wrong (no
// server or file at the address, user or password refused, no such
// database, not a database of the system: the table is missing), where,
// and what to check. Never the password.
std::string Descreve(const ESourceDatabaseError& erro, const TSourceConnection& conexao, std::string_view sistema,
                     std::string_view tabela);

}  // namespace UVerificacaoOrigem
