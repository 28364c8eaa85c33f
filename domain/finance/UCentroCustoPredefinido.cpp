/*
 * Keeps the default split of one owner record and replaces it as a whole: saving deletes the
 * owner's rows, then saves the shares held in memory. While being written, each share asks its
 * list, through the Lista pointer, for the owner's column and id. Loading joins the cost-centre
 * columns, so one row fills both the share and its cost centre. The owner is a plain pointer asked
 * for its key at write time, so it must still exist, with its key set, when the split is saved or
 * deleted.
 */
#include "domain/finance/UCentroCustoPredefinido.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

namespace {

// The owner's key column becomes part of statement texts: only a plain
// identifier is taken.
std::string colunaVerificada(const std::string& nome) {
    // An empty name or a leading digit fails at once; the loop then lets one bad character spoil
    // the result. "IdTipoDespesa" passes, "1Id" fails here and "Id Dono" fails at the blank.
    bool valida = !nome.empty() && !(nome[0] >= '0' && nome[0] <= '9');
    for (char c : nome) {
        valida = valida && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
    }
    if (!valida) {
        throw DovInvalidArgument("Coluna do dono do custo predefinido inválida: \"" + nome + "\"");
    }
    return nome;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustoPreDefinido

const TRecordSchema<TCustoPreDefinido>& TCustoPreDefinido::Schema() {
    static const TRecordSchema<TCustoPreDefinido> schema{
        "TCCUPredefinido",
        {
            ColFn<TCustoPreDefinido>("EMPRESA", [](TCustoPreDefinido&) { return CodigoEmpresaAtual(); },
                                     uint32_t(Key)),
            Col("IDPREDEFINIDO", &TCustoPreDefinido::IdPreDefinido, Key),
            ColFn<TCustoPreDefinido>("IDUSUARIO", [](TCustoPreDefinido&) { return UCentroCusto::IdUsuarioAtual(); }),
            Col("IDPLANOCONTA", &TCustoPreDefinido::IdPlanoConta),
            // Loaded with the whole cost centre (LoadFromDataSet).
            ColFn<TCustoPreDefinido>("IDCENTROCUSTO", [](TCustoPreDefinido& c) { return c.GetIdCentroCusto(); }),
            Col("PERCENTUAL", &TCustoPreDefinido::Percentual),
        }};
    return schema;
}

// The cost centre exists from the start because the getters, AssignTo and LoadFromDataSet
// dereference it without a check.
void TCustoPreDefinido::Initialize() { FCentroCusto = TCentroCusto::Create(); }

std::unique_ptr<TCustoPreDefinido> TCustoPreDefinido::CreateCopia(const TCustoPreDefinido& outro) {
    auto copia = Create();
    copia->Assign(outro);
    return copia;
}

void TCustoPreDefinido::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    if (auto* outro = dynamic_cast<TCustoPreDefinido*>(&dest)) {
        // Copies into the cost centre the destination already owns, so the two shares never point
        // at the same object. Lista is not set here; Adiciona does that when the copy joins a
        // split.
        outro->FCentroCusto->Assign(*FCentroCusto);
    }
}

void TCustoPreDefinido::LoadFromDataSet(TMemDataSet& dataSet) {
    inherited::LoadFromDataSet(dataSet);
    FCentroCusto->LoadFromDataSet(dataSet);
}

void TCustoPreDefinido::AssignNewKey() {
    // Numbered per company, not per owner: the splits of different owners draw from the same run
    // of ids.
    IdPreDefinido = NextId("TCCUPredefinido", "IDPREDEFINIDO", CodigoEmpresaAtual());
}

void TCustoPreDefinido::AdicionaCampos(TQueryBuilder& builder) {
    if (Lista != nullptr) {
        builder.AddField(Lista->GetColunaChave(), Lista->IdDonoParaGravar());
    }
}

bool TCustoPreDefinido::Save() {
    if (State == rsInserting) {
        bool valido = true;
        // The callback returns nothing, so the outcome of the save comes out through valido.
        DovKeys::ComNovaChave([&] { valido = inherited::Save(); });
        return valido;
    }
    return inherited::Save();
}

// ---------------------------------------------------------------------------
// TCustosPreDefinidos

std::unique_ptr<TCustosPreDefinidos> TCustosPreDefinidos::Create(TActiveRecord* dono, const std::string& colunaChave) {
    auto lista = Create();
    lista->FDono = dono;
    // Checked here because Load and Exclui join the name into their statement text, where a
    // parameter cannot stand for a column.
    lista->FColunaChave = colunaVerificada(colunaChave);
    return lista;
}

void TCustosPreDefinidos::AssignTo(TActiveRecord& dest) const {
    auto* outra = dynamic_cast<TCustosPreDefinidos*>(&dest);
    if (outra == nullptr) {
        inherited::AssignTo(dest);
        return;
    }
    outra->FIdDono = FIdDono;
    outra->FColunaChave = FColunaChave;
    // A split that belongs to a record keeps it: taking the source's owner
    // would write the copy's shares under another record's id, and reach
    // that record after it is gone.
    if (outra->FDono == nullptr) {
        outra->FDono = FDono;
    }
    outra->FItens.clear();
    for (const auto& item : FItens) {
        // Adding through Adiciona points each copy's Lista at the destination; otherwise the
        // copies would be written under the source's owner.
        outra->Adiciona(TCustoPreDefinido::CreateCopia(*item));
    }
}

void TCustosPreDefinidos::Limpa() {
    FItens.clear();
    FIdDono = 0;
}

int TCustosPreDefinidos::Adiciona(std::unique_ptr<TCustoPreDefinido> item) {
    item->Lista = this;
    FItens.push_back(std::move(item));
    return int(FItens.size()) - 1;
}

void TCustosPreDefinidos::Load(int idDono) {
    if (idDono == FIdDono) {
        return;
    }
    // Remembered before the query runs, so an owner without rows is also held and asking for it
    // again reads nothing.
    FIdDono = idDono;
    TSQLQuery& q = Query();
    q.Close();
    // This is an inner join: a share whose cost centre has no row in the same company does not
    // appear in the split.
    q.SQL().SetText(
        "SELECT a.*, b.* FROM TCCUPredefinido a JOIN TCCUCentroCusto b USING (Empresa, IdCentroCusto) "
        "WHERE a.Empresa = :Empresa AND a." +
        FColunaChave + " = :IdDono");
    q.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    q.ParamByName("IdDono").SetAsInteger(idDono);
    OpenDataSet(q);
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
}

void TCustosPreDefinidos::LoadFromDataSet(TMemDataSet& dataSet) {
    FItens.clear();
    for (; !dataSet.Eof(); dataSet.Next()) {
        auto item = TCustoPreDefinido::Create();
        item->LoadFromDataSet(dataSet);
        Adiciona(std::move(item));
    }
}

int TCustosPreDefinidos::IdDonoParaGravar() const {
    if (FDono == nullptr) {
        return FIdDono;
    }
    TPrimaryKey chave = FDono->GetPrimaryKey();
    // Names and values alternate: the second value, or the only one.
    size_t posicao = chave.size() >= 4 ? 3 : 1;
    // A key of EMPRESA, 1, ID, 7 has four entries, so position 3 gives 7; a key of ID, 7 gives the
    // 7 at position 1. An empty key gives 0.
    return posicao < chave.size() ? int(chave[posicao].AsInteger()) : 0;
}

void TCustosPreDefinidos::Exclui() {
    // Uses the same id as AdicionaCampos, so the rows removed are the ones Save is about to
    // replace, even when the id loaded differs from the owner's present key.
    Builder().DeleteFmt("TCCUPredefinido", "Empresa=%d AND " + FColunaChave + "=%d",
                        {CodigoEmpresaAtual(), IdDonoParaGravar()});
}

bool TCustosPreDefinidos::Save() {
    // Deleting first also removes the rows of shares that are no longer in memory.
    Exclui();
    for (const auto& item : FItens) {
        item->Save();
    }
    return true;
}
