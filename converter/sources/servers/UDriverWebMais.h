#pragma once
// The WebMais system: clients, suppliers, products and product
// compositions out of its CSV exports (semicolon separated, the OEM code
// page, a header line). Five files are asked for without a title, in this
// order: clients, suppliers, products, the price table (described, never
// imported) and the compositions. Each file's folder gets a schema.ini
// with that file's layout only (a folder keeps the layout written last
// into it) and a text data source over it. Before the products, the
// target's sub-groups and classes are replaced by fixed lists that match
// the WebMais product types.

#include "converter/engine/UDriver.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TSourceConnection;
class TSQLConnection;

namespace UDriverWebMais {

// One column of a file's layout: its name and its type as schema.ini
// writes it.
struct TColunaWebMais {
    std::string_view Nome;
    std::string_view Tipo;
};

// The layouts, in the columns' order.
std::span<const TColunaWebMais> ColunasCliente();
std::span<const TColunaWebMais> ColunasFornecedor();
std::span<const TColunaWebMais> ColunasProduto();
std::span<const TColunaWebMais> ColunasTabelaPreco();
std::span<const TColunaWebMais> ColunasEngenharia();

// schema.ini of that file alone (and of schema.ini itself), lines ended
// by CR LF, as UTF-8 text.
std::string TextoSchema(std::string_view arquivo, std::span<const TColunaWebMais> colunas);

}  // namespace UDriverWebMais

class TDriverWebMais : public TDriver {
public:
    TDriverWebMais();
    ~TDriverWebMais() override;

    // The five files in turn, then the four imports and the products'
    // pre-steps.
    void Inicializar() override;

    // The question (no title, the current folder, "Arquivo .csv|*.csv"); none
    // raises EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(std::string& Arquivo);
    // Each replaces the folder's schema.ini (the folder ends in a path
    // delimiter) with that file's layout.
    static void GravaSchemaClientes(const std::string& Pasta);
    static void GravaSchemaFornecedores(const std::string& Pasta);
    static void GravaSchemaProdutos(const std::string& Pasta);
    static void GravaSchemaTabelaPreco(const std::string& Pasta);
    static void GravaSchemaEngenharia(const std::string& Pasta);

    // The products' pre-steps: the ten sub-groups of group 1, the nine
    // classes, each list written anew.
    void PreparaSubGrupos(TSourceConnection* Origem, TSQLConnection* Destino);
    void PreparaClasses(TSourceConnection* Origem, TSQLConnection* Destino);
    static void CriaSubGrupoWebMais(int Id, const std::string& Descricao);
    static void CriaClasseWebMais(int Id, const std::string& Descricao);

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;
    static const char* const SQLComposicao;

private:
    // Asks for one file, writes its layout and its data source; the
    // connection when the file is imported.
    TSourceConnection* abre(void (*gravaSchema)(const std::string&), const std::string& dsn, bool conecta);

    std::vector<std::unique_ptr<TSourceConnection>> FConexoes;
};
