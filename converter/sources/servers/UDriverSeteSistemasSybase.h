#pragma once
// The Sete/Data7 system on a Sybase server Veredor does not open: the
// driver writes into a folder the user chooses an export script
// ("queries_exportar_csv.sql", to be run in the source system's SQL tool)
// and the schema.ini of the semicolon-separated files it writes, then reads
// those files through the text data source "Data7". Suppliers, products
// (their groups copied as sub-groups of group 1 first), clients, open
// receivables and open payables.
//
// The readers are the Sete/Data7 readers; the ODBC driver's
// (UDriverSeteSistemasODBC) derive from them and change what its source
// gives otherwise. Where the two sources name a column differently the map
// names both.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaPagarVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>
#include <string>
#include <string_view>

class TCidade;
class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverSeteSistemasASA : public TDriver {
public:
    TDriverSeteSistemasASA();
    ~TDriverSeteSistemasASA() override;

    // Asks for the folder ("Selecione uma Pasta"; none ends the start with
    // no import and no message), writes its schema.ini and export script,
    // makes the data source "Data7" over it and offers the imports. The
    // export files are not looked for: an import whose file is missing
    // fails when it is opened.
    void Inicializar() override;
    // The product pre-step: the source's product groups as sub-groups of
    // group 1.
    void CopiaSubGrupos(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    // The schema.ini of the export files (ANSI, CR LF).
    static const std::string& TextoSchema();
    // The export script with its output files in the folder given (ANSI,
    // CR LF): every "/tmp/" (any case) becomes the folder and "/", the
    // folder written as a string literal of the script holds it (quotes
    // and backslashes doubled). EDriverInitializationError for a folder
    // with a control character.
    static std::string TextoScript(std::string_view pasta);

    static const char* const DSN;  // "Data7"
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLReceber;
    static const char* const SQLPagar;
    static const char* const SQLSubGrupos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};

namespace USeteSistemasSybase {

// Registers for a reader derived from one of these the maps its base reads
// its rows with (beside those it registers itself), so that a column its
// import lacks shows when the import is opened.
void RegistraMapasDe(TActiveRecordClass leitor, TActiveRecordClass derivado);

// A supplier under its Sete code, its number taken from the digits of its
// street; its city the target's of the IBGE code (none: city 0).
class TFornecedorSete : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorSete, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;

protected:
    // The city of the row; an empty city (id 0) when the target has none.
    virtual std::unique_ptr<TCidade> Cidade(TMemDataSet& dataSet);
};

// A product under its Sete code, in the sub-group of its group; opening
// stock the accounting balance, fiscal stock the physical one.
class TProdutoSete : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoSete, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    Currency GetEstoque() override { return Estoque; }
    Currency GetEstoqueFiscal() override { return EstoqueFiscal; }

    Currency Estoque;
    Currency EstoqueFiscal;

protected:
    // The costs and both stocks of the row.
    virtual void CarregaCustosEEstoques(TMemDataSet& dataSet);
};

// A client under its Sete code; a city code of 0 is the city of IBGE code
// 5100250; a blank complement is "...".
class TClienteSete : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteSete, UClienteVorn::TCliente)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    static constexpr int IBGESemCidade = 5100250;

protected:
    // The state registration the client keeps of the source's, in the
    // client's state: as read.
    virtual std::string InscricaoEstadual(std::string_view inscricao, std::string_view uf);
};

// An open receivable instalment: one document with one instalment, its
// number the title's, the client's name the target's (none: empty).
class TContaReceberSeteSistemas : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberSeteSistemas, UContaReceberVorn::TContaReceber)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Id and name of the target's client; 0 and "" when none.
    static std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente);
    // The instalment text as a number; 1 when it is none ("2A").
    static int NumeroParcela(std::string_view parcela);
};

// An open payable: one document with one instalment, what was paid of it
// settled.
class TContaPagarSeteSistemas : public TContaPagarVorn {
    DOV_ACTIVE_RECORD(TContaPagarSeteSistemas, TContaPagarVorn)
public:
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "CH" a cheque (3), "BL" a bank slip (2), any other 1; exact.
    static int TipoTitulo(std::string_view codigo);
};

}  // namespace USeteSistemasSybase
