#pragma once
// The Guappo system: its product catalogue, out of its PostgreSQL
// database. Every product keeps the target's brand 1, which is named
// "INDEFINIDA" before the first product is written.

#include "converter/engine/UDriver.h"
#include "converter/engine/UProdutoVorn.h"

#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

// The target's unit code for a Guappo unit name: "cx..." is "CX", the
// packaging words are "UN", the names of the unit table their code, any
// other text itself.
std::string TraduzUnidade(std::string_view unidade);

class TProdutoGuappo : public UProdutoVorn::TProduto {
    DOV_ACTIVE_RECORD(TProdutoGuappo, UProdutoVorn::TProduto)
public:
    void CarregaOrigem(TMemDataSet& dataSet) override;
    // The row's opening balance (SaldoInicial).
    Currency GetEstoque() override { return Estoque; }

    Currency Estoque;
};

class TDriverGuappo : public TDriver {
public:
    TDriverGuappo();
    ~TDriverGuappo() override;

    // Asks for the server under the section "guappo" and offers the
    // product import, with its pre-step.
    void Inicializar() override;
    // The products' pre-step: the target's brand 1 becomes "INDEFINIDA".
    void AjustaMarcaIndefinida(TSourceConnection* conexaoOrigem, TSQLConnection* conexaoDestino);

    static const char* const Secao;
    static const char* const SQLProdutos;

private:
    std::unique_ptr<TSourceConnection> FConexao;
};
