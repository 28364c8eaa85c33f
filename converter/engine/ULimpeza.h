#pragma once
// The clean-up statements of "Limpar registros", run as one unit: the
// deletes in one transaction (committed together or not at all), and a
// trigger that the list switches off ("ALTER TRIGGER name INACTIVE") is
// switched off at once, in a transaction of its own so that it takes effect
// for the deletes, and switched on again whatever fails.

#include <string>
#include <vector>

class TSQLConnection;

namespace ULimpeza {

// Runs the statements in order on connection. Inside the caller's
// transaction they join it; otherwise they run in one transaction of their
// own, committed at the end and rolled back when one fails. The failure
// passes on after every trigger switched off has been switched on again.
// When switching a trigger on again could only be done after rolling the
// caller's transaction back, that raises too: the deletes are gone.
void Executa(TSQLConnection& conexao, const std::vector<std::string>& comandos);

// The tables the statements delete records from ("DELETE FROM name ..."),
// in the order of the statements, each once, in capitals as the database
// names them.
std::vector<std::string> TabelasApagadas(const std::vector<std::string>& comandos);

// The question asked before the clean-up of the routine called nome: it
// names every table the statements delete from, so that a clean-up that
// takes other records along (the sub-groups' takes the products) says so.
std::string Pergunta(const std::string& nome, const std::vector<std::string>& comandos);

}  // namespace ULimpeza
