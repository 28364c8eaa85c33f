/*
 * Opens the chosen Firebird file and registers one import, clients, read with a query that adds
 * the city's IBGE code. FConexao owns the connection that Conexao lends to the base class.
 */
#include "converter/sources/files/UDriverSolution.h"

#include "converter/engine/UImportClientes.h"
#include "converter/sources/files/UClienteSolution.h"
#include "converter/sources/files/UOrigemFirebird.h"
#include "platform/SourceConnection.h"

const char* const TDriverSolution::Filtro = "Firebird database|*.FDB";

// The LEFT JOIN keeps clients whose city is not found, with a null CODMUNICIPIOIBGE.
const char* const TDriverSolution::SQLClientes =
    "SELECT Cli.IDCLIENTE, Cli.CNPJ, Cli.CEI, Cli.RAZAO, Cli.FANTASIA, Cli.ENDERECO, Cli.NUMERO, Cli.BAIRRO, "
    "Cli.CEP, Cli.CPF, Cli.FONE, Cli.CELULAR, Cli.DTCAD, Cli.RG, Cli.COMPLEMENTO, Cli.CELULARCOB, Cli.WHATSAPP, "
    "Cid.CODMUNICIPIOIBGE FROM TBLCDSCLI0 Cli LEFT JOIN TBLCDSCID0 Cid on (Cli.IDCIDADECLI = Cid.IDCIDADE) "
    "ORDER BY Cli.IDCLIENTE";

TDriverSolution::TDriverSolution() = default;

TDriverSolution::~TDriverSolution() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    // Cleared because FConexao dies before the base destructor runs.
    Conexao = nullptr;
}

void TDriverSolution::Inicializar() {
    FConexao = UOrigemFirebird::Abre(*this, Filtro);
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportClientes::ClassInfo(), TClienteSolution::ClassInfo(), SQLClientes},
    };
    AdicionaImportacoes(importacoes);
}
