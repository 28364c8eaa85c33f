#pragma once
// The ERP's own older databases: a shop on an older installation of the
// Vorn ERP moves into a fresh target by reading the old Firebird file.
// Source and target share one schema, so besides its readers the driver
// copies whole lookup tables before some imports, suspends and recreates
// named constraints of the target around the receivables and users (kept
// in a record of the target while they are away: an import that fails
// gets them back at its end, one that died at the driver's next start), and
// keeps each client's old number in an auxiliary column of the target's
// person table (added at its start, dropped when the program closes), by
// which the receivables find their clients.
//
// The source file is opened writable for the one statement the driver runs
// on it (suppliers without a city get the ERP's default city), and without
// its database triggers.
//
// The unit holds the driver and four readers; the product reader lives in
// UProdutoVornX.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TMemDataSet;
class TQueryBuilder;
class TSourceConnection;
class TSQLConnection;

class TDriverVorn : public TDriver {
public:
    TDriverVorn();
    ~TDriverVorn() override;

    // Asks for the ".vorn" file, opens it writable without its triggers,
    // offers the seven imports, registers the steps, adds the auxiliary
    // column to the target (a target that has it already is fine) and makes
    // again the keys a run that died left dropped.
    void Inicializar() override;
    // Drops the auxiliary column.
    void Finalizar() override;

    // --- steps before and after the imports ---
    // The cities copied; on the source, suppliers without a city get 3998.
    void PreparaFornecedores(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void PreparaProdutos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void PreparaPagar(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    // The document kinds and origins copied; the receivable constraints
    // dropped; the acquirers, brands and accounts copied, each acquirer
    // pointed at the new number of its client, with the acquirers' key
    // dropped around the copies and back however they end.
    void PreparaReceber(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void PreparaUsuarios(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    // The receivable constraints recreated (also when the import ends
    // without its post-step).
    void CorrigeClientesReceber(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);
    void RecriaChavesUsuario(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    void SuspendeChavesUsuario(TSQLConnection* conexaoDestino);
    void AdicionaColunaClienteAntigo();
    void RemoveColunaClienteAntigo();

    // The file question's filter.
    static const char* const Filtro;
    // The source queries, in button order.
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLProdutoFornecedor;
    static const char* const SQLClientes;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLUsuarios;
    // The one statement run on the source.
    static const char* const SQLCidadePadraoFornecedores;
    // The ERP's default city.
    static constexpr int32_t IdCidadePadrao = 3998;

private:
    // The keys a run that died between its steps left dropped, made again
    // (the users' rights cleared first, as after the users).
    void RecriaChavesDeixadas();

    std::unique_ptr<TSourceConnection> FConexaoOrigem;
    TSQLConnection* FConexaoDestino = nullptr;  // the data module's, not owned
};

// The supplier reader: a row of TPagFornecedor with its city's IBGE code.
// Suppliers keep their source numbers.
class TFornecedorVorn : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorVorn, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};

// The client reader: a row of the source's VCliente. The client gets a new
// number on save and keeps its old one in IdClienteAntigo.
class TClienteVorn : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteVorn, UClienteVorn::TCliente)
public:
    // The client's number in the source.
    int32_t IdClienteAntigo = 0;

    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The main address of the row.
    void CarregaEnderecos();
    // Adds IdClienteAntigo to the person row.
    void AdicionaCampos(TQueryBuilder& builder) override;
};

// The receivable reader: a document of TRecDocumento with every instalment
// of it, read from the source. The document names its client by the
// client's old number, which the target's auxiliary column turns into the
// new one; a client not imported in this run refuses the document.
class TContaReceberVorn : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberVorn, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Save() override;

    // The instalments' query (company and document bound).
    static const char* const SQLParcelas;

private:
    int32_t FIdClienteOrigem = 0;
    bool FClienteEncontrado = false;
};

namespace UDriverVorn {

// The payable reader: a document of TPagDocumento with its instalments,
// saved under the source's user name.
class TContaPagar : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagar, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The document is written under its source user's name; the acting
    // user's name is back as it was afterwards.
    bool Save() override;

    // The instalments' query (emission, company and document bound).
    static const char* const SQLParcelas;

private:
    std::string FUsuarioOrigem;
};

// The new number of the client whose old number this is, on the target;
// none when no client of this run had it.
std::optional<int32_t> IdClienteNovo(int32_t idClienteAntigo, TSQLConnection& conexao);

}  // namespace UDriverVorn
