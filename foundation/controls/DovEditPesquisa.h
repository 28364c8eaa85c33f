#pragma once
// The record look-up of one edit control: when the edit is left with a
// typed key, the record of that key is read from a table of the target
// database and chosen columns of it are copied into other controls.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDovCustomEdit;
class IDataSet;
class IQuery;

enum TTipoResultado { trPadrao, trID, trValor };

// A column of the record found and the control that receives its value.
struct TFieldResult {
    std::string FielFrom;
    QPointer<QWidget> FielTo;
};

class TDovEditPesquisa {
public:
    explicit TDovEditPesquisa(TDovCustomEdit* owner);
    ~TDovEditPesquisa();
    TDovEditPesquisa(const TDovEditPesquisa&) = delete;
    TDovEditPesquisa& operator=(const TDovEditPesquisa&) = delete;

    std::string Titulo;
    std::string PreFiltro;
    // Handed to the edit's OnPesquisa.
    std::string PesquisaNome;
    std::string CadastroNome;
    std::string Tabela;
    // A statement of its own, one line per item. Without "WHERE" the key
    // condition is added to it; with one, the typed key replaces its
    // placeholder "%s" (a text) or "%d" (a number) as a bound parameter.
    std::vector<std::string> Select;
    bool MostrarMensagem = false;
    // The message of a key that is not found (MostrarMensagem).
    std::vector<std::string> MostrarTexto;
    TFieldResult Result1;
    TFieldResult Result2;
    TFieldResult Result3;
    TTipoResultado TipoResultado = trPadrao;

    // Called with the row found.
    std::function<void(TDovCustomEdit* sender, IDataSet& data)> OnRecordFound;
    // Called when no row has the key; its answer is the look-up's.
    std::function<bool(TDovCustomEdit* sender)> OnRecordNotFound;

    // Looks the edit's text up on the calling thread's connection; false
    // when no record has it. The key condition compares every primary-key
    // column of the table with the typed text, but EMPRESA with the current
    // company's code; all values are bound parameters.
    bool Localiza();
    // Empties the three result controls.
    void LimpaResultados();

private:
    // Puts the statement of the look-up of texto into FQuery.
    void PreparaConsulta(const std::string& texto);

    TDovCustomEdit* FOwner;
    std::shared_ptr<IQuery> FQuery;  // made on first use
};
