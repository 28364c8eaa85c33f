#pragma once
// The Sete/Data7 system through an existing ODBC data source: the same
// suppliers, products (groups copied as sub-groups of group 1 first),
// clients, receivables and payables as its Sybase export gives, asking the
// user nothing. The data source, user and password are settings of the
// driver (section [SeteODBC] of Veredor's ini, the password also in the
// user's secret store); an unreachable source shows when an import opens.

#include "converter/engine/UDriver.h"
#include "converter/sources/servers/UCredenciaisODBC.h"
#include "converter/sources/servers/UDriverSeteSistemasSybase.h"

#include <memory>
#include <string>
#include <string_view>

class TSourceConnection;
class TSQLConnection;

// The driver's defaults (a program or a test may change them).
extern TCredenciaisODBC CredenciaisSeteODBCPadrao;

class TDriverSeteSistemasODBC : public TDriver {
public:
    TDriverSeteSistemasODBC();
    ~TDriverSeteSistemasODBC() override;

    void Inicializar() override;
    // The product pre-step: the source's product groups as sub-groups of
    // group 1.
    void CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;  // "SeteODBC"
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

// The state registration a client keeps: "isento" or "isenta" (any case)
// as given, trimmed; otherwise its digits when it is a valid registration
// of the state, else nothing.
std::string NormalizaIESete(std::string_view inscricao, std::string_view uf);

namespace USeteSistemasODBC {

// A supplier whose city the target lacks makes the city from the row
// (name, state, CEP and IBGE code), which stays even when the supplier's
// own save fails.
class TFornecedorSete : public USeteSistemasSybase::TFornecedorSete {
    DOV_ACTIVE_RECORD(TFornecedorSete, USeteSistemasSybase::TFornecedorSete)
protected:
    std::unique_ptr<TCidade> Cidade(TMemDataSet& dataSet) override;
};

// No factory cost; the invoice cost is the purchase cost; both stocks the
// balance of storage place 1.
class TProdutoSete : public USeteSistemasSybase::TProdutoSete {
    DOV_ACTIVE_RECORD(TProdutoSete, USeteSistemasSybase::TProdutoSete)
protected:
    void CarregaCustosEEstoques(TMemDataSet& dataSet) override;
};

// The state registration kept is NormalizaIESete's.
class TClienteSete : public USeteSistemasSybase::TClienteSete {
    DOV_ACTIVE_RECORD(TClienteSete, USeteSistemasSybase::TClienteSete)
protected:
    std::string InscricaoEstadual(std::string_view inscricao, std::string_view uf) override;
};

// The titles read as the export's: their observation column is the one
// the maps name besides the export's.
using TContaReceberSeteSistemas = USeteSistemasSybase::TContaReceberSeteSistemas;
using TContaPagarSeteSistemas = USeteSistemasSybase::TContaPagarSeteSistemas;

}  // namespace USeteSistemasODBC
