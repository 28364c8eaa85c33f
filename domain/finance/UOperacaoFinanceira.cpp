/*
 * Maps one row of the operations table to an object and back through a column schema, and carries
 * a cost split that is created only when someone asks for it. Changing the id through
 * SetIdOperacao reloads a split already made, and the schema's own setter takes that path too.
 * Load replaces the fields from the current company's row. Save orders the two tables by state:
 * when deleting, the split goes before the row; when writing, it goes after the row, once the id
 * is settled.
 */
#include "domain/finance/UOperacaoFinanceira.h"

#include "domain/masterdata/UEmpresaAtual.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/DovStrUtils.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"

namespace {

// The first character of the stored letter.
std::string primeiraLetra(const std::string& texto) { return texto.substr(0, 1); }

}  // namespace

const TRecordSchema<TOperacaoFinanceira>& TOperacaoFinanceira::Schema() {
    using T = TOperacaoFinanceira;
    // Built once, on the first call, but the lambdas run for each record, so company and user are
    // those current at the time of use. Empresa and Usuario have a getter and no setter: they are
    // written and never read back into the object. The letter passes through primeiraLetra in one
    // direction, so "D " becomes "D" and an empty text stays empty.
    static const TRecordSchema<T> schema{
        "TCtaOperacao",
        {ColFn<T>("Empresa", [](T&) { return CodigoEmpresaAtual(); }, uint32_t(Key)),
         ColFn<T>(
             "IdOperacao", [](T& o) { return o.IdOperacao; },
             [](T& o, const Variant& v) { o.SetIdOperacao(DovTableRecord::Traits<int32_t>::FromVariant(v)); },
             uint32_t(Key)), Col("Descricao", &T::Descricao),
         Col("DebitoCredito", &T::DebitoCredito, Same, primeiraLetra), Col("TipoOperacao", &T::TipoOperacao),
         Col("Registradora", &T::Registradora), Col("Colaborador", &T::Colaborador),
         Col("PossuiConciliacao", &T::PossuiConciliacao), Col("PossuiVencimento", &T::PossuiVencimento),
         Col("CustoPredefinido", &T::CustoPredefinido), Col("PermiteAlterarCusto", &T::PermiteAlterarCusto),
         Col("PermiteAlterarTipoCusto", &T::PermiteAlterarTipoCusto), Col("ImprimeRecibo", &T::ImprimeRecibo),
         Col("Ativa", &T::Ativa),
         ColFn<T>("Usuario", [](T&) { return UsuarioAtual ? UsuarioAtual->Nome : std::string(); })}};
    return schema;
}

TOperacaoFinanceira::~TOperacaoFinanceira() = default;

void TOperacaoFinanceira::SetIdOperacao(int32_t id) {
    IdOperacao = id;
    // Without a split nothing is read here; the first call of CustosPreDefinidos loads it for
    // whatever id is held by then.
    if (FCustosPreDefinidos) {
        FCustosPreDefinidos->Load(id);
    }
}

TCustosPreDefinidos& TOperacaoFinanceira::CustosPreDefinidos() {
    if (!FCustosPreDefinidos) {
        FCustosPreDefinidos = TCustosPreDefinidos::Create(this, "IdCtaOperacao");
        FCustosPreDefinidos->Load(IdOperacao);
    }
    return *FCustosPreDefinidos;
}

void TOperacaoFinanceira::AssignTo(TActiveRecord& dest) const {
    auto* other = dynamic_cast<TOperacaoFinanceira*>(&dest);
    if (other == nullptr) {
        // A destination of another type is left to the base class, and none of the fields below
        // are touched.
        TActiveRecord::AssignTo(dest);
        return;
    }
    other->IdOperacao = IdOperacao;
    other->DebitoCredito = DebitoCredito;
    other->TipoOperacao = TipoOperacao;
    other->Descricao = Descricao;
    other->PossuiConciliacao = PossuiConciliacao;
    other->Registradora = Registradora;
    other->PossuiVencimento = PossuiVencimento;
    other->PermiteAlterarCusto = PermiteAlterarCusto;
    other->PermiteAlterarTipoCusto = PermiteAlterarTipoCusto;
    other->Colaborador = Colaborador;
    other->ImprimeRecibo = ImprimeRecibo;
    other->CustoPredefinido = CustoPredefinido;
}

void TOperacaoFinanceira::Limpa() {
    IdOperacao = 0;
    Descricao.clear();
    // Makes the one-character string "C", the same value a new object starts with.
    DebitoCredito.assign(1, 'C');
    TipoOperacao = 0;
    Registradora = false;
    Colaborador = false;
    PossuiConciliacao = false;
    PossuiVencimento = false;
    Ativa = true;
    if (FCustosPreDefinidos) {
        FCustosPreDefinidos->Limpa();
    }
}

void TOperacaoFinanceira::Load(int idOperacao) {
    if (idOperacao == 0) {
        Limpa();
        return;
    }
    // Reloading the id already held would overwrite edits not yet saved; it also means that rows
    // changed in the database meanwhile are not picked up.
    if (idOperacao == IdOperacao) {
        return;
    }
    TSQLQuery& query = Query();
    query.SQL().SetText("SELECT * FROM TCtaOperacao WHERE Empresa = :Empresa AND IdOperacao = :IdOperacao");
    query.ParamByName("Empresa").SetAsInteger(CodigoEmpresaAtual());
    query.ParamByName("IdOperacao").SetAsInteger(idOperacao);
    // The query is released before the throw as well as after the read. The fields are still
    // untouched at this point, so a missing row leaves the record as it was.
    if (!OpenDataSet(query)) {
        ReleaseQuery();
        throw ERecordNotFound("Operação Financeira não encontrada!!!");
    }
    LoadFromDataSet(query.DataSet());
    ReleaseQuery();
}

bool TOperacaoFinanceira::Save() {
    if (State == rsDeleting) {
        // The split's rows go first, whether or not the split was read.
        CustosPreDefinidos().Exclui();
        return inherited::Save();
    }
    bool valido = false;
    // The row's save is passed as a lambda because it may have to run a second time with a newly
    // drawn id.
    valido = DovKeys::ComNovaChave(State == rsInserting, [this] { return inherited::Save(); });
    if ((State == rsInserting || State == rsEditing) && FCustosPreDefinidos) {
        FCustosPreDefinidos->Save();
    }
    return valido;
}

// Id 7 with the description "Venda" gives "007-Venda".
std::string TOperacaoFinanceira::ToString() const { return StrZero(IdOperacao, 3) + "-" + Descricao; }

// Sets the field directly, not through SetIdOperacao, so shares already entered for a new
// operation are not replaced by a read under the new id.
void TOperacaoFinanceira::AssignNewKey() { IdOperacao = NextId("TCtaOperacao", "IdOperacao", CodigoEmpresaAtual()); }
