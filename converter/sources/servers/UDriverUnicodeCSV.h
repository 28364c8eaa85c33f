#pragma once
// The Unicode system: products (with groups and sub-groups made from their
// stock-group codes), clients and suppliers out of three CSV exports
// (semicolon separated, Windows-1252, a header line). Each file is asked
// for in turn; its folder's schema.ini gets a section for it, rewritten
// from the file's header, and a text data source of its own points at the
// folder. The readers live in this unit too.

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UDriver.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

class TDriverUnicodeCSV : public TDriver {
public:
    TDriverUnicodeCSV();
    ~TDriverUnicodeCSV() override;

    // Asks for "Produtos", "Clientes" and "Fornecedores", then offers the
    // three imports; the products' pre-steps copy the groups and
    // sub-groups.
    void Inicializar() override;

    // The file of the name: its schema section, its data source, a
    // connection on it.
    TSourceConnection* AbreArquivoCSV(const std::string& Nome);
    // The question (that title, "c:\tmp", "Arquivo .csv|*.csv"); none
    // raises EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(const std::string& Titulo, std::string& Arquivo);
    // The section of schemaFile for the file: erased, then the layout and
    // one key "Fnn" per header name ("<name> Char Width 255"); other
    // sections stay.
    static void GravaSchema(const std::string& Arquivo, const std::string& Secao, const std::string& ArquivoSchema);
    // The names of the file's first line, split as a comma text (";" taken
    // for ","; an unquoted name ends at a blank).
    static std::vector<std::string> LeCabecalhoCSV(const std::string& Arquivo);

    // The products' pre-steps.
    void CopiaGrupos(TSourceConnection* Origem, TSQLConnection* Destino);
    void CopiaSubGrupos(TSourceConnection* Origem, TSQLConnection* Destino);

    static const char* const PastaInicial;
    static const char* const Filtro;
    static const char* const SQLProdutos;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLGrupos;
    static const char* const SQLSubGrupos;

private:
    std::vector<std::unique_ptr<TSourceConnection>> FConexoes;
};

// A line of Produtos.csv.
class TProdutoUnicode : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoUnicode, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The export has no stock to open with.
    Currency GetEstoque() override { return Currency(0); }
};

// A line of Clientes.csv.
class TClienteUnicode : public UClienteVorn::TCliente {
    DOV_ACTIVE_RECORD(TClienteUnicode, UClienteVorn::TCliente)
public:
    // The client, its main address, then its state registration checked
    // against the state of the address's city.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    void CarregaEndereco(TMemDataSet& dataSet);
    // A document of at most 12 characters.
    bool EhPessoaFisica() const;
};

// A line of Fornecedores.csv marked as a supplier.
class TFornecedorUnicode : public UFornecedorVorn::TFornecedor {
    DOV_ACTIVE_RECORD(TFornecedorUnicode, UFornecedorVorn::TFornecedor)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
};
