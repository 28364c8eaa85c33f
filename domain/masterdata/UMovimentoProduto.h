#pragma once
// The ERP's stock movement: one row of TEstProdutoMovimento that changes
// the available, reserved, consignment or ordered stock of a product at a
// stock location (the database applies the row's stock columns to
// TEstProdutoEstoque). It refuses a movement without an origin document and
// a movement of a grid product's main row, retries on deadlocks, and
// refuses a movement that leaves the stock negative where negative stock is
// not allowed.
//
// The negative-stock check reads the balance after the row is written: a
// refused movement has already written its row, and the caller's
// transaction (the import's savepoint around each row) undoes it.

#include "domain/masterdata/UNaturezaOperacaoIntf.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TMovimentoProduto : public TTableRecord<TMovimentoProduto> {
    DOV_ACTIVE_RECORD(TMovimentoProduto, TTableRecord<TMovimentoProduto>)
public:
    int32_t IdAlmox = 0;  // the default location (EstAlmoxPadrao) when made
    int32_t IdProduto = 0;
    int32_t IdProdutoPrincipal = 0;
    std::string Descricao;
    bool Valido = true;
    double Qtde = 0;
    double QtdeEntregue = 0;
    double QtdeEmbalagem = 0;  // base units per unit moved: the negative-stock check reads with it
    double PrVenda = 0;
    double Valor = 0;
    double TotalBruto = 0;
    double Desconto = 0;
    bool DescontoEmValor = false;
    double UnitarioLiquido = 0;
    double TotalLiquido = 0;
    double Fabrica_Atual = 0;
    double Fabrica_MedioAtual = 0;
    double Nota_Atual = 0;
    double Nota_MedioAtual = 0;
    double Reposicao_Atual = 0;
    double Reposicao_MedioAtual = 0;
    bool MovimentaEstoque = true;
    bool MovimentaEstoqueContabil = false;
    bool MovimentaFinanceiro = false;
    bool MovimentaEstatistica = false;
    // The origin documents: a movement needs one of the six.
    int32_t IdTransfAlmox = 0;
    int32_t IdInventario = 0;
    int32_t IdNotaEntrada = 0;
    int32_t IdNotaEletronica = 0;
    int32_t IdProducao = 0;  // stored as IdComposicao
    int32_t IdRetorno = 0;
    int32_t IdMovimentoOrigem = 0;

    int32_t GetIdMovimento() const { return FIdMovimento; }
    TTipoMovimentoProduto GetTipoMovimento() const { return FTipoMovimento; }

    // Keyed by the current company and IdMovimento; written as an UPDATE OR
    // INSERT of the key, whatever the state; loaded from a row of the
    // table; deleted by the key. The stock columns are the movement
    // kind's (UMovimentoProduto::DeltasEstoque), added when the row is
    // written.
    static const TRecordSchema<TMovimentoProduto>& Schema();

    // A movement of that kind.
    static std::unique_ptr<TMovimentoProduto> Create(TTipoMovimentoProduto tipo);

    // Default location, valid, moves stock.
    void Initialize() override;
    // Refuses, with EMovimentoEstoqueInvalido, a movement without an origin
    // ("Nenhuma origem definida para o movimento do produto %d!") and,
    // when it moves stock, a grid product's main row ("Produto %d possui
    // grade. Movimente uma variação do produto.") unless the inventory that
    // distributes the grid moves it. Writes the row (up to 6 attempts on
    // deadlocks), a movement without an id drawing it from
    // "TEstProdutoMovimento_Gen" in the same statement (the generator is
    // created where the target lacks it), then, for the kinds checked against negative
    // stock, raises DovException "Produto com estoque negativo !!!..." when
    // the location stands negative. Answers true.
    bool Save() override;

private:
    int32_t FIdMovimento = 0;
    TTipoMovimentoProduto FTipoMovimento = tmNaoIdentificado;

    void ChecaOrigem() const;
    void ChecaGrade() const;
    void GravaLinha();
    void ChecaEstoque() const;
};

namespace UMovimentoProduto {

// What a movement of one kind writes into the stock columns; a column
// without a value is left out of the statement.
struct TDeltasEstoque {
    std::optional<double> EstDisponivel;
    std::optional<double> EstReservado;
    std::optional<double> EstCondicional;
    std::optional<double> EstPedido;

    friend bool operator==(const TDeltasEstoque&, const TDeltasEstoque&) = default;
};

// Sales and service orders take the quantity from the available stock and
// reserve it (not at location 99); consignments move it to the consignment
// stock; transfers, purchase returns, shipments and deliveries of future
// sales take it out; returns, counts, purchases and the like bring it in;
// a second-step purchase orders it; the other kinds touch no column.
TDeltasEstoque DeltasEstoque(TTipoMovimentoProduto tipo, double qtde, int32_t idAlmox);

// Attempts of a write before a deadlock is given up.
constexpr int TentativasGravacao = 6;
// The wait after the k-th deadlock: (k - 2)² × 300 ms.
int EsperaAposDeadlock(int tentativa);
// How the record waits between attempts (sleeps the calling thread); a
// test may put its own in place.
extern std::function<void(int milissegundos)> Aguarda;

}  // namespace UMovimentoProduto
