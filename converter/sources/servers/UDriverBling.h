#pragma once
// The Bling system: clients, suppliers and products out of three of its CSV
// exports (the contacts, the contacts filtered to suppliers, the products),
// each asked for in turn. Each file's folder gets a schema.ini section that
// describes the export and a text data source of its own over the folder.

#include "converter/engine/UDriver.h"

#include <memory>
#include <string>

class TSourceConnection;

class TDriverBling : public TDriver {
public:
    TDriverBling();
    ~TDriverBling() override;

    // Asks for the three files, describes and opens each one's folder and
    // offers clients, suppliers and products.
    void Inicializar() override;

    // The file question with the title; no file raises
    // EDriverInitializationError "Arquivo não informado".
    void SelecionaArquivo(const std::string& Titulo, std::string& Arquivo);
    // Each puts its file's section into the folder's schema.ini (pasta ends
    // in a path delimiter), keeping the other files' sections there.
    static void GravaSchemaContatos(const std::string& pasta);
    static void GravaSchemaFornecedor(const std::string& pasta);
    static void GravaSchemaProdutos(const std::string& pasta);

    // The sections as written, lines ended by CR LF.
    static std::string SecaoContatos();
    static std::string SecaoFornecedor();
    static std::string SecaoProdutos();

    static const char* const Filtro;
    static const char* const SQLClientes;
    static const char* const SQLFornecedores;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FContatos;
    std::unique_ptr<TSourceConnection> FFornecedor;
    std::unique_ptr<TSourceConnection> FProdutos;
};
