/*
 * Keeps a commission earner in TVdaComissionado under the pair company and id. The inherited State
 * makes Save choose between delete, insert and update, and a finished insert or update leaves the
 * record in editing state. Ids are numbered within a company, so Empresa must be set before a new
 * record is saved; Initialize does that.
 */
#include "domain/masterdata/UComissionado.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovGlobals.h"
#include "foundation/DovQueryBuilder.h"
#include "foundation/UUsuario.h"
#include "platform/SysUtils.h"

void TComissionado::Initialize() {
    Empresa = EmpresaAtual != nullptr ? EmpresaAtual->GetCodigo() : 1;
    Especialidade = TEspecialidade{};
    Ativo = true;
    BaseComissao = Currency(100);
    UtilizaCaixa = false;
    Gerente = false;
    Tipo = 1;
}

std::unique_ptr<TComissionado> TComissionado::CreateCopia(const TComissionado& other) {
    auto copia = Create();
    copia->Assign(other);
    return copia;
}

void TComissionado::AssignTo(TActiveRecord& dest) const {
    auto* d = dynamic_cast<TComissionado*>(&dest);
    if (d == nullptr) {
        TActiveRecord::AssignTo(dest);
        return;
    }
    // The fields are copied one by one, so a new field must be added here too or copies lose it.
    // State is not among them.
    d->Empresa = Empresa;
    d->IdComissionado = IdComissionado;
    d->Nome = Nome;
    d->Ativo = Ativo;
    d->Especialidade = Especialidade;
    d->Tipo = Tipo;
    d->Produto1 = Produto1;
    d->Produto2 = Produto2;
    d->Servico1 = Servico1;
    d->Servico2 = Servico2;
    d->BaseComissao = BaseComissao;
    d->RecebeComissaoPorProduto = RecebeComissaoPorProduto;
    d->RecebeComissaoPorServico = RecebeComissaoPorServico;
    d->Endereco = Endereco;
    d->Fone = Fone;
    d->UtilizaCaixa = UtilizaCaixa;
    d->Gerente = Gerente;
    d->IdUsuarioVinculado = IdUsuarioVinculado;
    d->IdGrupoComissao = IdGrupoComissao;
}

bool TComissionado::Save() {
    TActiveRecord::Save();
    if (State == rsDeleting) {
        TQueryBuilder& b = Builder();
        b.Start(qkDelete, "TVdaComissionado");
        b.AddWhere("Empresa", Empresa);
        b.AddWhere("IdComissionado", IdComissionado);
        b.Execute();
        // Deletion ends here: neither the name check nor the change to rsEditing below applies.
        return true;
    }
    if (State == rsInserting) {
        // An empty name skips the check, and inactive sellers do not count. It runs before an id
        // is drawn and only for inserts, so renaming a stored seller is not compared.
        if (!Nome.empty() &&
            SelectValueParams("SELECT COUNT(*) FROM TVdaComissionado WHERE Empresa = ? AND Ativo = 'S' AND Nome = ?",
                              {Empresa, SysUtils::AnsiUpperCase(Nome)})
                    .AsInteger() > 0) {
            throw DovException(SysUtils::Format("Já existe um comissionado com o nome \"%s\" !!!", {Nome}));
        }
    }
    // Only a key drawn here is drawn again on a collision.
    const bool novo = State == rsInserting && IdComissionado == 0;
    // novo is settled before the lambda because the first run fills IdComissionado; tested inside,
    // a repeat would look like a given key and reuse the colliding id. Each run rebuilds the whole
    // statement around the new id.
    DovKeys::ComNovaChave(novo, [&] {
        TQueryBuilder& b = Builder();
        if (State == rsInserting) {
            if (novo) {
                IdComissionado = NextId("TVdaComissionado", "IdComissionado", Empresa);
            }
            b.Start(qkInsert, "TVdaComissionado");
            b.AddField("Empresa", Empresa);
            b.AddField("IdComissionado", IdComissionado);
        } else {
            b.Start(qkUpdate, "TVdaComissionado");
            b.AddWhere("Empresa", Empresa);
            b.AddWhere("IdComissionado", IdComissionado);
        }
        // Insert and update share these fields. Tipo and BaseComissao are not among them, so their
        // values are not stored.
        b.AddField("Nome", Nome);
        b.AddField("Endereco", Endereco);
        b.AddField("Fone", Fone);
        b.AddField("especialidade_id", Especialidade.Id);
        b.AddField("Produto1", Produto1);
        b.AddField("Produto2", Produto2);
        b.AddField("Servico1", Servico1);
        b.AddField("Servico2", Servico2);
        b.AddField("recebe_comissao_por_produto", RecebeComissaoPorProduto);
        b.AddField("recebe_comissao_por_servico", RecebeComissaoPorServico);
        b.AddField("Usuario", UsuarioAtual != nullptr ? UsuarioAtual->Nome : std::string());
        b.AddField("Ativo", Ativo);
        b.AddField("UtilizaCaixa", UtilizaCaixa);
        b.AddField("Gerente", Gerente);
        b.AddField("IdUsuariovinculado", IdUsuarioVinculado);
        b.AddField("IdGrupoComissao", IdGrupoComissao);
        b.Execute();
    });
    // A further Save of this object now updates the row instead of inserting it again.
    State = rsEditing;
    return true;
}

TPrimaryKey TComissionado::GetPrimaryKey() const {
    return MakePrimaryKey({"Empresa", Empresa, "IdComissionado", IdComissionado});
}

std::string TComissionado::ToString() const { return SysUtils::Format("%.3d - %s", {IdComissionado, Nome}); }

void TComissionado::Limpa() {
    // Empresa, the rates, the contact data and State keep their values.
    IdComissionado = 0;
    Especialidade = TEspecialidade{};
    Nome.clear();
    Ativo = true;
    Tipo = 1;
}
