/*
 * Reads finished products from a MariaDB database into the converter's product class. The driver
 * turns the dialog's configuration into an ODBC connection string and offers one import; for its
 * rows, TProdutoMegaSystem applies a column map that ties each source column to a setter, field or
 * helper. That one map is also registered for the class when the program starts.
 */
#include "converter/sources/servers/UDriverMegaSystem.h"

#include "converter/engine/UDatabase.h"
#include "converter/engine/UImportProdutos.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/sources/servers/UCamposProdutoCSV.h"
#include "converter/sources/servers/UValoresServidor.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovDatabaseConfig.h"
#include "platform/ConnectionString.h"
#include "platform/DataSet.h"
#include "platform/SourceConnection.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cctype>

using namespace UMapaLeitura;
using TProdutoVorn = UProdutoVorn::TProduto;

const char* const TDriverMegaSystem::Secao = "comercio";
const char* const TDriverMegaSystem::SQLProdutos =
    "SELECT PA.PACODIGO , PA.PADESCRICAO , PA.PACODIGOBARRAS , PA.PACODIGOREFERENCIA , PA.PAUNIDADE , PA.PACF , "
    "PA.PACEST , PA.PAVALORVENDA , PA.PAMARGEM , PA.PACUSTO_ATUAL , PA.PAESTOQUE_ATUAL FROM produtos_acabados PA ";

// Examples: " kg " gives "KG", "Unid" gives "UN", "CX12" gives "CX" and "12" gives an empty text.
std::string NormalizaUnidade(std::string_view unidade) {
    std::string u = SysUtils::UpperCase(SysUtils::Trim(std::string(unidade)));
    if (u.empty()) {
        return "UN";
    }
    for (const char* prefixo : {"UN", "KG", "PC", "BD"}) {
        // rfind with position 0 matches at the start alone, so it tests for a prefix without
        // searching the rest.
        if (u.rfind(prefixo, 0) == 0) {
            return prefixo;
        }
    }
    while (!u.empty() && u.back() >= '0' && u.back() <= '9') {
        u.pop_back();
    }
    return u;
}

namespace {

void unidade(TProdutoVorn& produto, std::string texto) {
    // The fractional flag is taken from the normalized name, so "kg" and "KG1" count as weight
    // just as "KG" does.
    std::string nome = NormalizaUnidade(texto);
    produto.SetUnidade(MontaUndMedida(nome, 1));
    produto.Fracionado = nome == "KG";
}

void codigoDeBarras(TProdutoVorn& produto, std::string codigo) { produto.SetCodBarras(codigo); }

const TMapaLeitura<TProdutoMegaSystem>& mapaProduto() {
    using namespace UValoresServidor;
    // A function-local static is built at the first call, so the map is ready for the registration
    // below even during static initialization.
    static const TMapaLeitura<TProdutoMegaSystem> mapa{
        Campo("PACODIGO", &TProdutoVorn::SetIdProduto, Inteiro),
        Campo("PACODIGOREFERENCIA", &TProdutoVorn::CodReferencia, Aparado),
        Campo("PADESCRICAO", &TProdutoVorn::SetDescricao, Aparado),
        Campo("PACODIGOBARRAS", &codigoDeBarras, Aparado),
        Campo("PAUNIDADE", &unidade, Texto),
        Campo("PACF", &UCamposProdutoCSV::CodigoNCM, SoDigitos),
        Campo("PACEST", &UCamposProdutoCSV::CodigoCEST, SoDigitos),
        Campo("PAVALORVENDA", &PrecoVenda, Moeda),
        Campo("PACUSTO_ATUAL", &CustoReposicao, Moeda),
        Campo("PAESTOQUE_ATUAL", &TProdutoMegaSystem::Estoque, Moeda),
    };
    return mapa;
}

// The constant exists for its initializer, which registers the map before main; its value is not
// read.
[[maybe_unused]] const bool kMapaProduto = Registra(TProdutoMegaSystem::ClassInfo(), mapaProduto());

// "host:port" as the host and its port; any other text is all host.
std::pair<std::string, std::string> hostEPorta(const std::string& servidor) {
    // "db:3307" splits into "db" and "3307", while "db:" and "db:abc" stay whole, as the text
    // after the last colon must be non-empty and all digits.
    size_t doisPontos = servidor.rfind(':');
    if (doisPontos == std::string::npos || doisPontos + 1 == servidor.size()) {
        return {servidor, {}};
    }
    std::string porta = servidor.substr(doisPontos + 1);
    if (!std::all_of(porta.begin(), porta.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return {servidor, {}};
    }
    return {servidor.substr(0, doisPontos), porta};
}

}  // namespace

std::string TDriverMegaSystem::StringConexao(const IDatabaseConfig& config) {
    using ConnectionString::OdbcValue;
    auto [host, porta] = hostEPorta(config.GetServer());
    std::string texto = "Driver={MariaDB ODBC 3.2 Driver};SERVER=" + OdbcValue(host) + ";";
    // The port needs no OdbcValue, having been checked to hold digits alone. Without one, the PORT
    // pair is left out.
    if (!porta.empty()) {
        texto += "PORT=" + porta + ";";
    }
    return texto + "DATABASE=" + OdbcValue(config.GetDatabase()) + ";UID=" + OdbcValue(config.GetUserName()) +
           ";PWD=" + OdbcValue(config.GetPassword()) + ";";
}

TDriverMegaSystem::TDriverMegaSystem() = default;

TDriverMegaSystem::~TDriverMegaSystem() {
    // The implementations point at the connection: they go first.
    Implementacoes.clear();
    Conexao = nullptr;
}

void TDriverMegaSystem::Inicializar() {
    TInterfacePtr<IDatabaseConfig> config = PedeServidor(Secao);
    // A closed dialog is no error here: the method ends before a connection or an import exists.
    if (!config) {
        return;
    }
    FConexao = ConexaoADO(StringConexao(*config));
    Conexao = FConexao.get();
    static const TImportacao importacoes[] = {
        {TImportProdutos::ClassInfo(), TProdutoMegaSystem::ClassInfo(), SQLProdutos},
    };
    AdicionaImportacoes(importacoes);
}

void TProdutoMegaSystem::CarregaOrigem(TMemDataSet& ds) {
    // The base loads first, so where both set a field the map's value stands.
    TProdutoVorn::CarregaOrigem(ds);
    mapaProduto().Aplica(*this, ds);
}
