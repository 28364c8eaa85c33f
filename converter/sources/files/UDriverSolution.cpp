#include "converter/sources/files/UDriverSolution.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportClientes.h"
#include "converter/sources/files/UClienteSolution.h"
#include "converter/sources/files/UCredenciaisFirebird.h"
#include "platform/SourceConnection.h"

#include <string>

const char* const TDriverSolution::SQLClientes =
    "SELECT Cli.IDCLIENTE, Cli.CNPJ, Cli.CEI, Cli.RAZAO, Cli.FANTASIA, Cli.ENDERECO, Cli.NUMERO, Cli.BAIRRO, "
    "Cli.CEP, Cli.CPF, Cli.FONE, Cli.CELULAR, Cli.DTCAD, Cli.RG, Cli.COMPLEMENTO, Cli.CELULARCOB, Cli.WHATSAPP, "
    "Cid.CODMUNICIPIOIBGE FROM TBLCDSCLI0 Cli LEFT JOIN TBLCDSCID0 Cid on (Cli.IDCIDADECLI = Cid.IDCIDADE) "
    "ORDER BY Cli.IDCLIENTE";

TDriverSolution::TDriverSolution() = default;

TDriverSolution::~TDriverSolution() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

void TDriverSolution::Inicializar() {
    std::string arquivo;
    AbreBancoOrigem("C:\\Vorn\\Dados", "Firebird database|*.FDB", arquivo);
    TCredenciaisFirebird credenciais = UCredenciaisFirebird::Atuais();
    FConexao = ConexaoFirebird(arquivo, credenciais.Usuario, credenciais.Senha);
    Conexao = FConexao.get();
    AdicionaImplementacao(TImportClientes::ClassInfo(), TClienteSolution::ClassInfo(), Conexao, SQLClientes);
}
