#pragma once
// The clean-up statements of "Limpar registros", run as one unit: the
// deletes in one transaction (committed together or not at all), and a
// trigger that the list switches off ("ALTER TRIGGER name INACTIVE") is
// switched off at once, in a transaction of its own so that it takes effect
// for the deletes, and switched on again whatever fails.
//
// A delete is declared once, with its condition ("DELETE FROM name WHERE
// ..."): the question before the clean-up counts its rows by that same
// condition, so what the user is told is what goes.

#include <cstdint>
#include <string>
#include <vector>

class TSQLConnection;

namespace ULimpeza {

// A clean-up that cannot run while rows of another import hang on the rows
// it deletes: the constraint that refuses the delete, and the description
// of the routine whose clean-up removes those rows.
struct TDependencia {
    std::string Restricao;  // the constraint's name, as the database names it
    std::string Rotina;     // "Contas a Receber"
};

// Runs the statements in order on connection. Inside the caller's
// transaction they join it; otherwise they run in one transaction of their
// own, committed at the end and rolled back when one fails. The failure
// passes on after every trigger switched off has been switched on again.
// When switching a trigger on again could only be done after rolling the
// caller's transaction back, that raises too: the deletes are gone.
// A delete refused by the constraint of a dependency raises, in its place,
// a message that names the clean-up to run first (rotina is this
// clean-up's routine).
void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos);
void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos, const std::string& rotina,
             const std::vector<TDependencia>& dependencias);

// The tables the statements delete records from ("DELETE FROM name ..."),
// in the order of the statements, each once, in capitals as the database
// names them.
std::vector<std::string> TabelasApagadas(const std::vector<std::string>& comandos);

// What the deletes of a clean-up take from one table.
struct TApagados {
    std::string Tabela;        // in capitals
    int64_t Quantidade = 0;    // rows, counted before anything is deleted
};

// The rows each table of the statements would lose on the connection as it
// stands, counted by each delete's own condition (a table deleted from twice
// adds both counts), in the order of TabelasApagadas.
std::vector<TApagados> Apagados(TSQLConnection& conexao, const std::vector<std::string>& comandos);

// The rows of one table as the question names them: "1.234 movimentos de
// estoque (TESTPRODUTOMOVIMENTO)", "1 conta a pagar (TPAGDOCUMENTO)".
std::string DescreveApagados(const TApagados& apagados);

// The question asked before the clean-up of the routine called nome: it
// says, counted on the connection, what each table loses (a clean-up that
// takes other records along, the sub-groups' the products, says so);
// tables that lose nothing are left out.
std::string Pergunta(const std::string& nome, const std::vector<std::string>& comandos, TSQLConnection& conexao);

// Asked before an import when the table it writes already holds rows its
// clean-up would delete (a second import would write them again): their
// count, and what to do about it. Empty when the table holds none.
std::string PerguntaReimportacao(const std::string& nome, const std::vector<std::string>& comandos,
                                 const std::string& tabela, TSQLConnection& conexao);

}  // namespace ULimpeza
