/*
 * Reads stock balances from TEstProdutoEstoque, turns them from base units into packaging units
 * while loading, and writes shelf addresses back. A single balance binds its own ids to SqlSaldo;
 * the list for a product comes from one joined query whose rows each fill a new balance. Both
 * paths end in LoadFromDataSet, whose column loaders divide by the Fator held at that moment, so
 * ids and Fator have to be set before loading. EstoqueNegativo builds a temporary balance the same
 * way, unless a parameter settles the answer first.
 */
#include "domain/masterdata/UEstoque.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovMath.h"
#include "foundation/UParametros.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// A stored quantity in packaging units; unrounded, 0 for a factor that is
// not above 0.
double emEmbalagens(const Variant& valor, double fator) {
    // A null counts as 0, which is what a location without a stock row delivers through the outer
    // join. A stored 24 with a factor of 12 gives 2.
    double base = valor.IsNullOrEmpty() ? 0 : valor.AsDouble();
    return double(SafeDivide(base, fator, Currency(), -1));
}

const char* const SqlSaldo =
    "SELECT EstDisponivel, EstReservado, EstCondicional, EstARetirar, EstEntregar, EstPedido, Endereco \r\n"
    "FROM TEstProdutoEstoque \r\n"
    "WHERE Empresa=:Empresa AND IdProdutoPrincipal=:IdProdutoPrincipal AND IdProduto=:IdProduto AND "
    "IdAlmox=:IdAlmox";

// The product conditions stand in the ON clause and not in WHERE: there they would drop the
// locations that have no stock row, which now come back with null quantities.
const char* const SqlLocais =
    "SELECT a.Empresa,                     a.IdAlmox,                     a.Descricao,                   "
    "e.EstDisponivel,               e.EstReservado,                e.EstCondicional,              "
    "e.EstARetirar,                 e.EstEntregar,                 e.EstPedido,                   "
    "e.Endereco              FROM TEstAlmoxarifado a        LEFT JOIN TEstProdutoEstoque e   "
    "ON a.Empresa = e.Empresa      AND e.IdAlmox = a.IdAlmox      AND e.IdProdutoPrincipal         "
    "= :IdProdutoPrincipal        AND e.IdProduto = :IdProduto  WHERE a.Empresa = :pEmpresa    "
    "AND a.Ativo = 'S'   ";

}  // namespace

// ---------------------------------------------------------------------------
// TEstoque

const TRecordSchema<TEstoque>& TEstoque::Schema() {
    using E = TEstoque;
    // A quantity column: loaded in packaging units, never written.
    auto quantidade = [](const char* nome, double E::*membro) {
        return ColFn<E>(
            nome, [membro](E& e) { return e.*membro; },
            [membro](E& e, const Variant& v) { e.*membro = emEmbalagens(v, e.Fator); }, uint32_t(ReadOnly));
    };
    static const TRecordSchema<TEstoque> schema{
        "TEstProdutoEstoque",
        {Col("Empresa", &E::Empresa, Key | WriteOnly | NotCopied),
         Col("IdProdutoPrincipal", &E::IdProdutoPrincipal, Key | WriteOnly),
         ColFn<E>("IdProduto", [](E& e) { return e.IdProdutoDoEstoque(); }, uint32_t(Key)),
         Col("IdAlmox", &E::IdAlmox, Key | WriteOnly),
         Col("Endereco", &E::Endereco),
         // Written as it stands, only by the INSERT that creates the row.
         ColFn<E>(
             "EstDisponivel", [](E& e) { return e.EstDisponivel; },
             [](E& e, const Variant& v) { e.EstDisponivel = emEmbalagens(v, e.Fator); }, uint32_t(InsertOnly)),
         quantidade("EstReservado", &E::EstReservado), quantidade("EstCondicional", &E::EstCondicional),
         quantidade("EstARetirar", &E::EstARetirar), quantidade("EstEntregar", &E::EstEntregar),
         quantidade("EstPedido", &E::EstPedido)}};
    return schema;
}

std::unique_ptr<TEstoque> TEstoque::Create(IProduto* produto) {
    std::unique_ptr<TEstoque> estoque = Create();
    estoque->Produto = produto;
    // Without a product the ids and Fator are left for the caller to fill; until Fator is above 0
    // every quantity loads as 0.
    if (produto != nullptr) {
        estoque->IdProduto = produto->GetIdProduto();
        estoque->IdProdutoPrincipal = produto->GetIdProdutoPrincipal();
        estoque->Fator = produto->GetUnidadeVenda().Fator;
    }
    return estoque;
}

void TEstoque::Initialize() {
    IdAlmox = Parametro(TParametroEnum::EstAlmoxPadrao).AsInteger();
    Empresa = CodigoEmpresaAtual();
}

void TEstoque::Limpa() {
    EstCondicional = 0;
    EstReservado = 0;
    EstDisponivel = 0;
    EstPedido = 0;
    EstARetirar = 0;
    EstEntregar = 0;
    Endereco.clear();
}

bool TEstoque::CarregaSaldo() {
    Limpa();
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(SqlSaldo);
    q.ParamByName("Empresa").SetAsInteger(Empresa);
    q.ParamByName("IdProdutoPrincipal").SetAsInteger(IdProdutoPrincipal);
    // With IdProduto 0 and IdProdutoPrincipal 500, the row sought is the one whose IdProduto is
    // 500.
    q.ParamByName("IdProduto").SetAsInteger(IdProdutoDoEstoque());
    q.ParamByName("IdAlmox").SetAsInteger(IdAlmox);
    if (!OpenDataSet(q)) {
        return false;
    }
    LoadFromDataSet(q.DataSet());
    return true;
}

bool TEstoque::DisponivelNegativo() {
    // The answer can be ignored: without a row the quantity was reset to 0, which is not negative.
    // The loaded balance stays in the object, and EstoqueNegativo takes the amount from it.
    CarregaSaldo();
    return EstDisponivel < 0;
}

double TEstoque::EstoqueFiscal() {
    // Only one value is fetched, and the balance held by the object is left alone. The company
    // asked for is the current one, not the Empresa field.
    Variant disponivel = SelectValueParams(
        "SELECT EstDisponivel FROM TEstProdutoEstoque WHERE Empresa=? AND IdAlmox=99 AND "
        "IdProdutoPrincipal=? AND IdProduto=?",
        {CodigoEmpresaAtual(), IdProdutoPrincipal, IdProdutoDoEstoque()});
    double divisor = Produto != nullptr ? Produto->GetUnidadeVenda().Fator : Fator;
    return emEmbalagens(disponivel, divisor);
}

bool TEstoque::Save() {
    bool valido = TActiveRecord::Save();
    bool existe = SelectValueParams("SELECT COUNT(*) FROM TEstProdutoEstoque WHERE Empresa = ? AND "
                                    "IdProdutoPrincipal = ? AND IdProduto = ? AND IdAlmox = ?",
                                    {Empresa, IdProdutoPrincipal, IdProdutoDoEstoque(), IdAlmox})
                      .AsInteger() > 0;
    // Nothing is stored for a location that has neither a row nor an address. An empty address on
    // an existing row does go on to the update, which is how an address is cleared.
    if (!existe && Endereco.empty()) {
        return valido;
    }
    // The database decides between update and insert here, whatever State the record had before.
    State = existe ? rsEditing : rsInserting;
    return inherited::Save();
}

void TEstoque::AssignTo(TActiveRecord& dest) const {
    auto* outro = dynamic_cast<TEstoque*>(&dest);
    if (outro == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    // Fator travels with the quantities, since they mean nothing without the unit they were
    // divided by. Empresa and Produto keep the values the destination had.
    outro->IdProduto = IdProduto;
    outro->IdProdutoPrincipal = IdProdutoPrincipal;
    outro->IdAlmox = IdAlmox;
    outro->EstoqueMaximo = EstoqueMaximo;
    outro->EstoqueMinimo = EstoqueMinimo;
    outro->EstoqueCritico = EstoqueCritico;
    outro->EstCondicional = EstCondicional;
    outro->EstReservado = EstReservado;
    outro->EstDisponivel = EstDisponivel;
    outro->EstPedido = EstPedido;
    outro->EstARetirar = EstARetirar;
    outro->EstEntregar = EstEntregar;
    outro->Fator = Fator;
    outro->Descricao = Descricao;
    outro->Endereco = Endereco;
}

// ---------------------------------------------------------------------------
// TEstoques

void TEstoques::Carrega(int32_t idProdutoPrincipal, int32_t idProduto, double fator) {
    Clear();
    IdProdutoPrincipal = idProdutoPrincipal;
    IdProduto = idProduto;
    Fator = fator;
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(SqlLocais);
    q.ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    q.ParamByName("IdProduto").SetAsInteger(idProduto);
    q.ParamByName("pEmpresa").SetAsInteger(CodigoEmpresaAtual());
    OpenDataSet(q);
    TMemDataSet& linhas = q.DataSet();
    linhas.First();
    while (!linhas.Eof()) {
        std::unique_ptr<TEstoque> estoque = TEstoque::Create(nullptr);
        estoque->IdProdutoPrincipal = idProdutoPrincipal;
        estoque->IdProduto = idProduto;
        estoque->Fator = fator;
        // Location and description are taken by hand: the schema only writes IdAlmox and has no
        // column for Descricao.
        estoque->IdAlmox = linhas.FieldByName("IdAlmox").AsInteger();
        estoque->Descricao = linhas.FieldByName("Descricao").AsString();
        estoque->LoadFromDataSet(linhas);
        Adiciona(std::move(estoque));
        linhas.Next();
    }
}

void TEstoques::Grava() {
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->Save();
    }
}

int TEstoques::Adiciona(std::unique_ptr<TEstoque> estoque) { return Add(std::move(estoque)); }

// ---------------------------------------------------------------------------

bool EstoqueNegativo(int32_t idProdutoPrincipal, int32_t idProduto, int32_t idAlmox, double& saldo, double fator) {
    // saldo is left untouched on each path that answers false, so it has a meaning only after
    // true.
    if (Parametro(TParametroEnum::GerEstoqueNegativo).AsBoolean()) {
        return false;
    }
    if (idAlmox == AlmoxarifadoFiscal && !Parametro(TParametroEnum::GerControlaEstContabil).AsBoolean()) {
        return false;
    }
    std::unique_ptr<TEstoque> estoque = TEstoque::Create(nullptr);
    estoque->IdProdutoPrincipal = idProdutoPrincipal;
    estoque->IdProduto = idProduto;
    estoque->IdAlmox = idAlmox;
    estoque->Fator = fator;
    // No movement quantity enters the check: it looks at the stored balance at the time of the
    // call. With a stored -6 and a fator of 12, saldo becomes -0.5; with a fator of 0 the quantity
    // loads as 0 and the answer is false.
    if (!estoque->DisponivelNegativo()) {
        return false;
    }
    saldo = estoque->EstDisponivel;
    return true;
}
