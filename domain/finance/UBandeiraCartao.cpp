/*
 * Keeps card brands in TFinBandeira, checking a new name against the stored ones and refusing to
 * remove a brand that is built in or in use. Rows come in through LoadFromDataSet, where SetNome
 * trims the name. Save runs Validate first; State decides both which checks apply and whether a
 * row is inserted or updated. Messages collect in ErrorList, and Save turns them into one
 * exception.
 */
#include "domain/finance/UBandeiraCartao.h"

#include "foundation/DovFirebird.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

const TRecordSchema<TBandeiraCartao>& TBandeiraCartao::Schema() {
    using B = TBandeiraCartao;
    static const TRecordSchema<TBandeiraCartao> schema{
        "TFinBandeira",
        {Col("IdBandeira", &B::IdBandeira, Key),
         // A joined row may carry the brand's name as NomeBandeira instead.
         Col("Nome", &B::GetNome, &B::SetNome, Optional), Col("Tipo", &B::Tipo)}};
    return schema;
}

void TBandeiraCartao::PublishProperties(TPropertyTable& p) {
    p.Add("IdBandeira", &TBandeiraCartao::IdBandeira);
    p.Add("Nome", &TBandeiraCartao::GetNome, &TBandeiraCartao::SetNome);
    p.Add("Tipo", &TBandeiraCartao::Tipo);
}

void TBandeiraCartao::SetNome(const std::string& nome) { FNome = SysUtils::Trim(nome); }

void TBandeiraCartao::AssignTo(TActiveRecord& dest) const {
    inherited::AssignTo(dest);
    // A destination of another class gets just what the inherited copy gives it.
    if (auto* outra = dynamic_cast<TBandeiraCartao*>(&dest)) {
        outra->FNome = FNome;  // a derived column: the schema's copy leaves it
    }
}

bool TBandeiraCartao::PreCadastrada() const {
    // Both tests must hold: id 29 with a valid code is a shop's own brand, so the pre-registered
    // check does not stop its deletion.
    return IdBandeira >= 1 && IdBandeira <= NFeBandeiraCartao::Quantidade && NFeBandeiraCartao::EhValida(Tipo);
}

void TBandeiraCartao::Load(int id) {
    TActiveRecord::Load(id);
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText("SELECT * FROM TFinBandeira WHERE IdBandeira=:IdBandeira");
    q.ParamByName("IdBandeira").SetAsInteger(id);
    if (!OpenDataSet(q)) {
        ReleaseQuery();
        throw ERecordNotFound(SysUtils::Format("Bandeira não encontrada. (IdBandeira: %d)", {id}));
    }
    LoadFromDataSet(q.DataSet());
    ReleaseQuery();
    State = rsEditing;
}

void TBandeiraCartao::LoadFromDataSet(TMemDataSet& linha) {
    inherited::LoadFromDataSet(linha);
    // Nome wins when a row has both columns; NomeBandeira is looked up only in its absence.
    if (linha.FindField("Nome") == nullptr) {
        if (TField* nome = linha.FindField("NomeBandeira")) {
            SetNome(nome->AsString());
        }
    }
}

bool TBandeiraCartao::existeLinha(std::string_view sql, const Variant& valor) {
    TSQLQuery& q = Query();
    q.Close();
    q.SQL().SetText(std::string(sql));
    q.ParamByName("Valor").SetValue(valor);
    // Only the presence of a row counts, not its content. The answer is kept before the query is
    // closed.
    bool existe = OpenDataSet(q);
    q.Close();
    return existe;
}

// Starts from an empty list and gathers each failing check instead of stopping at the first, so a
// new name with a blank that also resembles a stored one gets both messages. In states other than
// inserting and deleting nothing is checked and the answer is true.
bool TBandeiraCartao::Validate() {
    TErrorList& erros = ErrorList();
    erros.Clear();
    if (State == rsInserting) {
        if (FNome.find(' ') != std::string::npos) {
            erros.Add("Descrição da bandeira não pode conter espaço em branco.");
        }
        // CONTAINING ignores case: with "Visa" stored, "visa" and "Vis" are
        // refused, "VisaX" is not.
        if (existeLinha("SELECT FIRST 1 IdBandeira FROM TFinBandeira WHERE Nome CONTAINING :Valor", Variant(FNome))) {
            erros.Add(SysUtils::Format("Cadastro negado!\r\nJá existe uma bandeira com nome semelhante para %s.",
                                       {Variant(FNome)}));
        }
    } else if (State == rsDeleting) {
        if (PreCadastrada()) {
            erros.Add("Exclusão cancelada!\r\nBandeira Pré-cadastrada não pode ser excluída.");
        }
        if (existeLinha("SELECT FIRST 1 Ban.IdBandeira FROM TFinBandeira Ban JOIN TFinBandeira_Adquirente Fba ON "
                        "(Fba.IdBandeira = Ban.IdBandeira) WHERE Ban.IdBandeira = :Valor",
                        Variant(IdBandeira))) {
            erros.Add("Exclusão cancelada!\r\nBandeira não pode ser excluída pois possui relação com Adquirentes.");
        }
    }
    return erros.Count() == 0;
}

bool TBandeiraCartao::Save() {
    if (!Validate()) {
        throw EBandeiraCartaoInvalida(ErrorList().GetText());
    }
    if (State != rsInserting) {
        DovTableRecord::Write(Builder(), Schema(), qkUpdate, this);
        return true;
    }
    DovKeys::ComNovaChave([&] {
        // The id is taken in the same callable as the INSERT, so another run of it would pick a
        // fresh id for its row.
        IdBandeira = NextId("TFinBandeira", "IdBandeira", 0);
        DovTableRecord::Write(Builder(), Schema(), qkInsert, this);
    });
    // Saved: a second save updates the row instead of inserting a copy.
    State = rsEditing;
    return true;
}

std::string TBandeiraCartao::ToString() const { return FNome; }
