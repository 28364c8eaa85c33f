/*
 * Keeps product batches and prepares the movements that change their balances. A batch owns one
 * movement, which PreparaMovimento fills from the batch before the caller saves it; the balance
 * itself is only read from the table. The lists own their batches and create them through
 * NovoLoteProduto, so a replaced batch class applies to loading and copying alike.
 * TLotesUtilizados starts from an existing stock movement instead, pairing each batch with the
 * movement that used it.
 */
#include "domain/masterdata/ULoteProduto.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovDataSetCopy.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

// ---------------------------------------------------------------------------
// TLoteProduto

void TLoteProduto::PublishProperties(TPropertyTable& p) {
    p.Add("Numero", &TLoteProduto::Numero);
    p.Add("IdProdutoPrincipal", &TLoteProduto::IdProdutoPrincipal);
    p.Add("Fabricacao", &TLoteProduto::Fabricacao);
    p.Add("Vencimento", &TLoteProduto::Vencimento);
    p.Add("Quantidade", &TLoteProduto::Quantidade);
    p.AddReadOnly("SaldoAtual", &TLoteProduto::GetSaldoAtual);
    p.AddReadOnly("SaldoNovo", &TLoteProduto::GetSaldoNovo);
    p.Add("Novo", &TLoteProduto::Novo);
}

const TRecordSchema<TLoteProduto>& TLoteProduto::Schema() {
    using L = TLoteProduto;
    // Empresa has no field in the batch: the function supplies the current company as the first
    // key column. Saldo is read-only, so saving a batch cannot overwrite the balance.
    static const TRecordSchema<TLoteProduto> schema{
        "TEstProdutoLote",
        {ColFn<L>("Empresa", [](L&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         Col("IdProdutoPrincipal", &L::IdProdutoPrincipal, Key), Col("Lote", &L::Numero, Key),
         Col("Fabricacao", &L::Fabricacao), Col("Vencimento", &L::Vencimento),
         Col("Saldo", &L::FSaldoAtual, ReadOnly)},
        {.Form = TWriteForm::UpdateOrInsert, .Validation = TValidation::Ignore, .AnyState = true}};
    return schema;
}

void TLoteProduto::Initialize() {
    Deletado = false;
    // Made before anything else uses the batch, since Movimento() and the data set methods
    // dereference it without a test.
    FMovimento = CriaMovimento();
    Novo = true;
    Limpa();
}

std::unique_ptr<TMovimentoLote> TLoteProduto::CriaMovimento() { return UMovimentoLote::NovoMovimentoLote(); }

// Numero, the balance, Novo, Deletado and the movement are left as they were.
void TLoteProduto::Limpa() {
    IdProdutoPrincipal = 0;
    Fabricacao = TDateTime();
    Vencimento = TDateTime();
    Quantidade = 0;
}

void TLoteProduto::CarregaLote(int32_t idProdutoPrincipal, const std::string& numero) {
    // The values follow the order of the schema's key columns: company, main product, number.
    Limpa();
    // The number is bound, as every key value.
    LoadByKey({Variant(CodigoEmpresaAtual()), Variant(idProdutoPrincipal), Variant(numero)});
}

void TLoteProduto::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    // TItemInventario::Save relies on this flag to tell a deleted batch with a stored balance from
    // one that was never stored.
    Novo = false;
}

void TLoteProduto::SaveToDataSet(TMemDataSet& dataSet) {
    TDataSetRow row(dataSet);
    row.SetValue("IdProduto", Variant(FMovimento->IdProduto));
    row.SetValue("IdProdutoPrincipal", Variant(IdProdutoPrincipal));
    row.SetValue("Lote", Variant(Numero));
    row.SetValue("Fabricacao", Variant(Fabricacao));
    row.SetValue("Vencimento", Variant(Vencimento));
    row.SetValue("EstoqueAtual", Variant(FSaldoAtual));
    // The quantity shown is the movement's, not the field Quantidade, so the movement must be
    // filled before the row is written.
    row.SetValue("Qtde", Variant(FMovimento->Qtde));
    row.SetValue("Deletado", Variant(Deletado));
    row.Post();
}

// Afterwards the quantity sits in the movement's Qtde while Quantidade is 0, because SetDeletado
// clears it. A later PreparaMovimento replaces that Qtde with a value worked out from the batch.
void TLoteProduto::CarregaDeDataSet(TMemDataSet& dataSet) {
    FMovimento->IdProduto = dataSet.FieldByName("IdProduto").AsInteger();
    IdProdutoPrincipal = dataSet.FieldByName("IdProdutoPrincipal").AsInteger();
    Numero = dataSet.FieldByName("Lote").AsString();
    Fabricacao = dataSet.FieldByName("Fabricacao").AsDateTime();
    Vencimento = dataSet.FieldByName("Vencimento").AsDateTime();
    FMovimento->Qtde = dataSet.FieldByName("Qtde").AsFloat();
    SetDeletado(dataSet.FieldByName("Deletado").AsBoolean());
}

// The quantity is cleared in both directions: taking the mark off again does not bring back the
// earlier amount.
void TLoteProduto::SetDeletado(bool deletado) {
    Deletado = deletado;
    Quantidade = 0;
}

void TLoteProduto::ParaRegistro(TLote& lote) const {
    lote.Lote = Numero;
    lote.Fabricacao = Fabricacao;
    lote.Vencimento = Vencimento;
    lote.Saldo = FSaldoAtual;
}

void TLoteProduto::PreparaMovimento() {
    // With a balance of 7, a deleted batch moves -7 and ends at 0; one that is kept moves its
    // Quantidade, so 3 adds three and -3 takes three out.
    FMovimento->Qtde = Deletado ? -FSaldoAtual : Quantidade;
    ParaRegistro(FMovimento->Lote);
}

void TLoteProduto::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // The cast is unchecked, so dest must be a TLoteProduto.
    auto& outro = static_cast<TLoteProduto&>(dest);
    outro.Quantidade = Quantidade;
    outro.Novo = Novo;
    outro.Deletado = Deletado;
    // The contents are copied into the target's own movement, so the two batches never share one.
    outro.FMovimento->Assign(*FMovimento);
}

// ---------------------------------------------------------------------------
// TLotesProduto

void TLotesProduto::Carrega(int32_t idProdutoPrincipal, int32_t empresa) {
    Clear();
    IQueryPtr q = NewQuery();
    q->SQL().SetText(
        "SELECT IdProdutoPrincipal, Lote, Fabricacao, Vencimento, Saldo FROM TEstProdutoLote "
        "WHERE Empresa = :Empresa AND IdProdutoPrincipal = :IdProdutoPrincipal AND Saldo <> 0 "
        "ORDER BY Vencimento");
    q->ParamByName("Empresa").SetAsInteger(empresa);
    q->ParamByName("IdProdutoPrincipal").SetAsInteger(idProdutoPrincipal);
    q->Open();
    TMemDataSet& linhas = q->DataSet();
    linhas.First();
    while (!linhas.Eof()) {
        std::unique_ptr<TLoteProduto> lote = ULoteProduto::NovoLoteProduto();
        lote->LoadFromDataSet(linhas);
        Add(std::move(lote));
        linhas.Next();
    }
}

// Balances of 10 and 5, with 3 to move on the first and the second deleted, give 13.
// TInventario::ValidaLotes compares this sum with the item's total.
double TLotesProduto::SaldoTotal() const {
    double total = 0;
    for (const auto& lote : FItens) {
        if (!lote->Deletado) {
            total += lote->GetSaldoNovo();
        }
    }
    return total;
}

void TLotesProduto::Copia(const TLotesProduto& origem) {
    // Without this test, copying a list onto itself would clear the source before reading it.
    if (&origem == this) {
        return;
    }
    Clear();
    for (const auto& lote : origem.FItens) {
        std::unique_ptr<TLoteProduto> copia = ULoteProduto::NovoLoteProduto();
        copia->Assign(*lote);
        Add(std::move(copia));
    }
}

// Takes ownership and returns the index of the new batch.
int TLotesProduto::Add(std::unique_ptr<TLoteProduto> lote) {
    FItens.push_back(std::move(lote));
    return int(FItens.size()) - 1;
}

// ---------------------------------------------------------------------------
// ULoteProduto

namespace ULoteProduto {

TActiveRecordClass ClasseLoteProduto = TLoteProduto::ClassInfo();

std::unique_ptr<TLoteProduto> NovoLoteProduto() {
    // A null class falls back to TLoteProduto.
    TActiveRecordClass classe = ClasseLoteProduto != nullptr ? ClasseLoteProduto : TLoteProduto::ClassInfo();
    std::unique_ptr<TActiveRecord> feito = classe->Create();
    // The type is checked while feito still owns the object, so it is freed when the exception is
    // thrown; only after that does ownership pass to the returned pointer.
    auto* lote = dynamic_cast<TLoteProduto*>(feito.get());
    if (lote == nullptr) {
        throw DovInvalidArgument("A classe " + classe->ClassName() + " não é um lote de produto");
    }
    feito.release();
    return std::unique_ptr<TLoteProduto>(lote);
}

void TLotesUtilizados::CarregaDoMovimento(int32_t idMovimento) {
    Clear();
    IQueryPtr q = UMovimentoLote::AbreMovimentosDoMovimento(idMovimento);
    TMemDataSet& linhas = q->DataSet();
    linhas.First();
    while (!linhas.Eof()) {
        std::unique_ptr<TLoteProduto> lote = NovoLoteProduto();
        // The batch is looked up by its key, so one whose balance has fallen to 0 is loaded too,
        // unlike in Carrega.
        lote->CarregaLote(linhas.FieldByName("IdProduto").AsInteger(), linhas.FieldByName("Lote").AsString());
        lote->Movimento().CarregaAbsoluto(linhas);
        Add(std::move(lote));
        linhas.Next();
    }
}

double TLotesUtilizados::QuantidadeUtilizada() const {
    double total = 0;
    for (int i = 0; i < Count(); ++i) {
        const TLoteProduto* lote = GetItem(i);
        if (lote->Deletado) {
            continue;
        }
        // A Quantidade of 0 counts as not given: a batch whose movement has Qtde 4 adds 4, and
        // once Quantidade is set to 6 it adds 6.
        total += lote->Quantidade != 0 ? lote->Quantidade : lote->Movimento().Qtde;
    }
    return total;
}

// Changes the batches in memory only. As the main product is a key column, a later save writes
// under the new id.
void TLotesUtilizados::DefineIdProdutoPrincipal(int32_t idProdutoPrincipal) {
    for (int i = 0; i < Count(); ++i) {
        GetItem(i)->IdProdutoPrincipal = idProdutoPrincipal;
    }
}

}  // namespace ULoteProduto
