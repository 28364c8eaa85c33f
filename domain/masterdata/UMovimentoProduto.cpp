/*
 * Saves one product stock movement: the origin document and the grid rule are checked first, then
 * the row is written, and last the resulting balance is looked at. DeltasEstoque turns the
 * movement's kind, quantity and location into values for the stock columns, and GravaLinha adds
 * them to the schema's own columns in the same statement. A deadlock makes the write wait and run
 * again, up to a fixed number of attempts. The stock check works on what the write left behind, so
 * it cannot move ahead of it.
 */
#include "domain/masterdata/UMovimentoProduto.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGenerators.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UParametros.h"
#include "platform/SysUtils.h"

#include <chrono>
#include <thread>

namespace {

const char* const Tabela = "TEstProdutoMovimento";
// Names the generator both where the statement draws the new id and where WriteCreatingGenerator
// is told which one the write needs; the two uses must agree.
const char* const Gerador = "TEstProdutoMovimento_Gen";
// The inventory that distributes a grid product's stock among its variants.
const char* const ObsDistribuicaoGrade = "DISTRIBUICAO_GRADE";

// Flags stored as 1/0.
int32_t umOuZero(bool valor) { return valor ? 1 : 0; }
// Any stored value other than 0 reads back as true, not just 1.
bool deUmOuZero(int32_t valor) { return valor != 0; }

}  // namespace

namespace UMovimentoProduto {

// The case and the sign of qtde decide the direction together, so a negative quantity turns it
// round: a purchase of 5 gives EstDisponivel 5, an inventory of -3 gives -3, and a sale of 5 gives
// EstDisponivel -5 with EstReservado 5.
TDeltasEstoque DeltasEstoque(TTipoMovimentoProduto tipo, double qtde, int32_t idAlmox) {
    TDeltasEstoque d;
    switch (tipo) {
        case tmVenda:
        case tmOrdemServico:
            d.EstDisponivel = -qtde;
            // At the fiscal location the quantity leaves the available stock without being
            // reserved, so EstReservado stays empty.
            if (idAlmox != AlmoxarifadoFiscal) {
                d.EstReservado = qtde;
            }
            break;
        case tmCondicional:
            d.EstDisponivel = -qtde;
            d.EstCondicional = qtde;
            break;
        case tmTransferencia:
        case tmDevolucaoCompra:
        case tmRemessa:
        case tmEntregaFuturaExpedicao:
            d.EstDisponivel = -qtde;
            break;
        case tmDevolucaoVenda:
        case tmInventario:
        case tmCompra:
        case tmTransfAlmoxarifado:
        case tmCompraCancelamento:
        case tmCompraEstorno:
        case tmComposicao:
        case tmRetornoDeProdutoLocado:
            d.EstDisponivel = qtde;
            break;
        case tmCompra2:
            d.EstPedido = qtde;
            break;
        // The remaining kinds return four empty values; their row is still written, only without
        // stock columns.
        default:
            break;
    }
    return d;
}

// Gives 300 ms after the first deadlock, 0 after the second, then 300, 1200 and 2700 ms, since the
// square is lowest at 2. With six attempts the waits add up to at most 4500 ms, because the sixth
// failure raises instead of waiting.
int EsperaAposDeadlock(int tentativa) { return (tentativa - 2) * (tentativa - 2) * 300; }

std::function<void(int)> Aguarda = [](int milissegundos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milissegundos));
};

}  // namespace UMovimentoProduto

// ---------------------------------------------------------------------------
// TMovimentoProduto

const TRecordSchema<TMovimentoProduto>& TMovimentoProduto::Schema() {
    using M = TMovimentoProduto;
    // Built once and shared by all records, so the company and the generic-product mark are
    // functions, not values fixed when the schema is made. The stock columns are absent because
    // they are not fields of the record: a loaded movement does not bring them back.
    static const TRecordSchema<TMovimentoProduto> schema{
        Tabela,
        {ColFn<M>("Empresa", [](M&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdMovimento", &M::FIdMovimento, Key),
         Col("IdAlmox", &M::IdAlmox),
         Col("IdMovimentoOrigem", &M::IdMovimentoOrigem),
         Col("IdTipoMovimento", &M::FTipoMovimento),
         Col("IdProduto", &M::IdProduto),
         Col("IdProdutoPrincipal", &M::IdProdutoPrincipal),
         Col("Descricao", &M::Descricao),
         Col("Qtde", &M::Qtde),
         Col("QtdeEntregue", &M::QtdeEntregue),
         Col("QtdeEmbalagem", &M::QtdeEmbalagem),
         Col("PrVenda", &M::PrVenda),
         Col("Valor", &M::Valor),
         Col("TotalBruto", &M::TotalBruto),
         Col("Desconto", &M::Desconto),
         Col("DescontoEmValor", &M::DescontoEmValor),
         Col("UnitarioLiquido", &M::UnitarioLiquido),
         Col("TotalLiquido", &M::TotalLiquido),
         // The product the sales use for items without a catalogue product.
         ColFn<M>("ProdutoGenerico",
                  [](M& m) { return m.IdProduto == Parametro(TParametroEnum::VdaProdutoGenerico).AsInteger(); }),
         Col("Valido", &M::Valido),
         Col("Fabrica_Atual", &M::Fabrica_Atual),
         Col("Fabrica_MedioAtual", &M::Fabrica_MedioAtual),
         Col("Nota_Atual", &M::Nota_Atual),
         Col("Nota_MedioAtual", &M::Nota_MedioAtual),
         Col("Reposicao_Atual", &M::Reposicao_Atual),
         Col("Reposicao_MedioAtual", &M::Reposicao_MedioAtual),
         Col("MovimentaEstoque", &M::MovimentaEstoque, umOuZero, deUmOuZero),
         Col("MovimentaEstoqueContabil", &M::MovimentaEstoqueContabil, umOuZero, deUmOuZero),
         Col("MovimentaFinanceiro", &M::MovimentaFinanceiro),
         Col("MovimentaEstatistica", &M::MovimentaEstatistica),
         Col("IdNotaEntrada", &M::IdNotaEntrada),
         Col("IdNotaEletronica", &M::IdNotaEletronica),
         Col("IdInventario", &M::IdInventario),
         Col("IdTransfAlmoxarifado", &M::IdTransfAlmox),
         Col("IdComposicao", &M::IdProducao),
         Col("IdRetorno", &M::IdRetorno)},
        TWriteOptions{TWriteForm::UpdateOrInsert, {}, TValidation::Raise, true, true}};
    return schema;
}

// The kind has no setter: it comes from here or from a loaded row. Without either it stays
// tmNaoIdentificado, for which DeltasEstoque gives no stock values.
std::unique_ptr<TMovimentoProduto> TMovimentoProduto::Create(TTipoMovimentoProduto tipo) {
    std::unique_ptr<TMovimentoProduto> movimento = Create();
    movimento->FTipoMovimento = tipo;
    return movimento;
}

void TMovimentoProduto::Initialize() {
    IdAlmox = Parametro(TParametroEnum::EstAlmoxPadrao).AsInteger();
    Valido = true;
    MovimentaEstoque = true;
}

bool TMovimentoProduto::Save() {
    ChecaOrigem();
    ChecaGrade();
    GravaLinha();
    ChecaEstoque();
    return true;
}

void TMovimentoProduto::ChecaOrigem() const {
    // One id other than 0 is enough, and several at once are accepted.
    if (IdNotaEntrada == 0 && IdNotaEletronica == 0 && IdInventario == 0 && IdTransfAlmox == 0 && IdProducao == 0 &&
        IdRetorno == 0) {
        throw EMovimentoEstoqueInvalido(
            SysUtils::Format("Nenhuma origem definida para o movimento do produto %d!", {IdProduto}));
    }
}

void TMovimentoProduto::ChecaGrade() const {
    // Only a main row can break the grid rule. Product 10 with main product 10 goes on to the
    // check; variant 11 with main product 10 returns here without a query.
    if (!MovimentaEstoque || IdProduto <= 0 || IdProduto != IdProdutoPrincipal) {
        return;
    }
    // The id test comes first, so a movement that has no inventory skips the count.
    bool distribuicaoGrade =
        IdInventario >= 1 &&
        SelectValueParams("SELECT COUNT(*) FROM TEstInventario WHERE Empresa = ? AND IdInventario = ? AND Obs = ?",
                          {CodigoEmpresaAtual(), IdInventario, ObsDistribuicaoGrade})
                .AsInteger() > 0;
    if (!distribuicaoGrade && TProduto::PossuiGrade(IdProduto)) {
        throw EMovimentoEstoqueInvalido(SysUtils::Format(
            "Produto %d possui grade. Movimente uma variação do produto.", {IdProduto}));
    }
}

void TMovimentoProduto::GravaLinha() {
    using UMovimentoProduto::TDeltasEstoque;
    // Worked out once, before the first attempt, so a repeated write carries the same stock
    // values.
    const TDeltasEstoque deltas = UMovimentoProduto::DeltasEstoque(FTipoMovimento, Qtde, IdAlmox);
    // A movement without an id draws it from the generator in one step with
    // its row.
    const bool novo = FIdMovimento == 0;
    auto colunasDeEstoque = [&deltas, novo](TQueryBuilder& b) {
        if (novo) {
            b.AddGeneratedKey("IdMovimento", Gerador);
        }
        // Tests whether a value is present, not whether it is other than 0: a sale of quantity 0
        // still writes its columns with 0.
        if (deltas.EstDisponivel) {
            b.AddField("EstDisponivel", *deltas.EstDisponivel);
        }
        if (deltas.EstReservado) {
            b.AddField("EstReservado", *deltas.EstReservado);
        }
        if (deltas.EstCondicional) {
            b.AddField("EstCondicional", *deltas.EstCondicional);
        }
        if (deltas.EstPedido) {
            b.AddField("EstPedido", *deltas.EstPedido);
        }
    };
    auto grava = [&] {
        for (int tentativa = 1;; ++tentativa) {
            try {
                DovTableRecord::Write(Builder(), Schema(), qkUpdateOrInsert, this, colunasDeEstoque);
                return;
            } catch (EFirebirdDeadlock& e) {
                // The last attempt raises a copy of the same exception type, so a caller that
                // catches deadlocks still recognises it, now with the number of attempts in its
                // message.
                if (tentativa >= UMovimentoProduto::TentativasGravacao) {
                    EFirebirdDeadlock falha = e;
                    falha.SetMessage(e.Message() + "\r\n\r\n" +
                                     SysUtils::Format("Operação falhou após %d tentativas.", {tentativa}));
                    throw falha;
                }
                UMovimentoProduto::Aguarda(UMovimentoProduto::EsperaAposDeadlock(tentativa));
            }
        }
    };
    if (!novo) {
        grava();
        return;
    }
    WriteCreatingGenerator(Gerador, grava);
    // Taken over only after the write has succeeded: a failed write leaves the id at 0, and a
    // later Save counts as new again.
    FIdMovimento = int32_t(Builder().GetReturningInteger());
}

void TMovimentoProduto::ChecaEstoque() const {
    // An inventory of quantity 0 changes no balance, so it is not refused for a balance that was
    // already negative.
    if (FTipoMovimento == tmInventario && Qtde == 0) {
        return;
    }
    if (!ChecaEstoqueNegativo(FTipoMovimento)) {
        return;
    }
    // Filled by EstoqueNegativo and used only for the message, where the product id is padded to
    // six digits, 42 showing as 000042.
    double saldo = 0;
    if (EstoqueNegativo(IdProdutoPrincipal, IdProduto, IdAlmox, saldo, QtdeEmbalagem)) {
        throw DovException(SysUtils::Format("Produto com estoque negativo !!!\r\nProduto.: %.6d - %s\r\nQtde Negativa: %s",
                                            {IdProduto, Descricao, FormatNumber(saldo, 4)}));
    }
}
