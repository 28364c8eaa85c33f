#pragma once
// The maker's labelled, typed input controls: a text edit that knows what
// kind of value it holds, filters the keys typed into it, completes, formats
// and validates the value when the user leaves it, can look a record up by
// the typed key, and carries its own caption label that follows it around;
// a currency edit and a combo box with the same label.
//
// Leaving an edit runs its completion, validation and look-up; a failure
// there gives the value typed back, returns the focus to the edit and is
// reported through DovApplication once the focus change is over.

#include "platform/Variant.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDovEditPesquisa;
class IDataSet;

enum TEditType {
    etInteiro,
    etValor,
    etGeral,
    etData,
    etHora,
    etDataHora,
    etDiaMes,
    etMesAno,
    etCpf,
    etCnpj,
    etCpfCnpj,
    etCep,
    etFone,
    etStrZero,
    etIdentificador,
    etEAN,
    etEmail,
    etPlacaVeiculo,
};

enum TLabelPosition { lpAbove, lpBelow, lpLeftLeft, lpLeftRight, lpRight };

// The value an empty date edit takes when it is left.
enum class TDataPadrao { None, DataAtual, PrimeiroDiaDoMes, UltimoDiaDoMes };

// The caption label of one control: a sibling of the control in the same
// parent, placed by the control's label settings, following the control
// when it moves, resizes, hides or changes parent.
class TDovBoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit TDovBoundLabel(QWidget* owner);
    QWidget* Owner() const { return FOwner; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TDovLabelLink;
    QPointer<QWidget> FOwner;
    std::function<void()> FLayout;
};

// The label settings shared by the edit, the currency edit and the combo.
class TDovLabelLink {
public:
    explicit TDovLabelLink(QWidget* owner);
    ~TDovLabelLink();
    TDovLabelLink(const TDovLabelLink&) = delete;
    TDovLabelLink& operator=(const TDovLabelLink&) = delete;

    // nullptr once the label was deleted elsewhere.
    TDovBoundLabel* Label() const { return FLabel; }
    QString Caption() const;
    void SetCaption(const QString& value);
    TLabelPosition Position() const { return FPosition; }
    void SetPosition(TLabelPosition value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    QFont Font() const;
    void SetFont(const QFont& value);
    void SetBold(bool value);

    // Places and shows or hides the label by the owner's geometry.
    void Layout();

private:
    QWidget* FOwner;
    QPointer<TDovBoundLabel> FLabel;
    TLabelPosition FPosition = lpAbove;
    int FSpacing = 3;
    int FWidth = 100;
    bool FVisible = true;
};

class TDovCustomEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDovCustomEdit(QWidget* parent = nullptr);
    ~TDovCustomEdit() override;

    // Label settings.
    TDovLabelLink& LabelLink() { return FLabelLink; }
    TDovBoundLabel* BoundLabel() const { return FLabelLink.Label(); }
    QString LabelCaption() const { return FLabelLink.Caption(); }
    void SetLabelCaption(const QString& value) { FLabelLink.SetCaption(value); }
    TLabelPosition LabelPosition() const { return FLabelLink.Position(); }
    void SetLabelPosition(TLabelPosition value) { FLabelLink.SetPosition(value); }
    int LabelSpacing() const { return FLabelLink.Spacing(); }
    void SetLabelSpacing(int value) { FLabelLink.SetSpacing(value); }
    int LabelWidth() const { return FLabelLink.Width(); }
    void SetLabelWidth(int value) { FLabelLink.SetWidth(value); }
    bool LabelVisible() const { return FLabelLink.Visible(); }
    void SetLabelVisible(bool value) { FLabelLink.SetVisible(value); }
    QFont LabelFont() const { return FLabelLink.Font(); }
    void SetLabelFont(const QFont& value) { FLabelLink.SetFont(value); }

    TEditType EditType() const { return FEditType; }
    // A new type sets the display format and maximum length of that type.
    void SetEditType(TEditType value);
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string value) { FDisplayFormat = std::move(value); }
    // Characters the user may type or paste, 0 for no limit; text set by
    // the program is not cut.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    const QStringList& HintString() const { return FHintString; }
    void SetHintString(const QStringList& value) { FHintString = value; }
    TDovEditPesquisa& Pesquisa() { return *FPesquisa; }
    bool Obrigatorio() const { return FObrigatorio; }
    // A required field shows its label in bold.
    void SetObrigatorio(bool value);
    TDataPadrao DataPadrao() const { return FDataPadrao; }
    void SetDataPadrao(TDataPadrao value) { FDataPadrao = value; }
    const std::string& TagText() const { return FTagText; }
    void SetTagText(std::string value) { FTagText = std::move(value); }

    // The text (UTF-8) and setting it as the program does (not an edit).
    std::string Texto() const;
    void SetTexto(const std::string& value);
    // The trimmed text as an integer, 0 when it is not a number.
    int AsInteger() const;
    // Shows value by its kind and the edit type, and marks the edit modified.
    void SetValue(const Variant& value);
    // Gives back the text the edit had when it was entered.
    void Undo();

    // The steps run when the edit is left with a modified text. Each raises
    // DovException with the reason a value is refused.
    void Completa();
    void Valida();
    // Clears the look-up results, then runs OnPesquisa for "0", the record
    // look-up and OnValidate; false when the value is refused.
    bool Pesquisar();

    // Events.
    std::function<bool(TDovCustomEdit* sender)> OnValidate;
    std::function<void(TDovCustomEdit* sender, const QStringList& hintString)> OnHintString;
    std::function<bool(TDovCustomEdit* sender, const std::string& pesquisaNome, bool forcaNextCtrl)> OnPesquisa;
    std::function<void(TDovCustomEdit* sender, IDataSet& data)>& OnRecordFound();
    std::function<bool(TDovCustomEdit* sender)>& OnRecordNotFound();
    std::function<void*(TDovCustomEdit* sender)> OnLoadObject;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    virtual void ApplyEditType();
    virtual void DoEnter();
    virtual void DoExit();

private:
    void FilteredPaste();
    void DeleteWordBack();
    void RestoreFocusLater();
    // Characters that may still be typed over the selection.
    int Room() const;

    TDovLabelLink FLabelLink;
    TEditType FEditType = etGeral;
    std::string FDisplayFormat;
    QStringList FHintString;
    std::unique_ptr<TDovEditPesquisa> FPesquisa;
    bool FObrigatorio = false;
    TDataPadrao FDataPadrao = TDataPadrao::None;
    std::string FTagText;
    int FMaxLength = 0;
    QString FTextoAoEntrar;
    bool FEntered = false;
};

class TDovEdit : public TDovCustomEdit {
    Q_OBJECT
public:
    explicit TDovEdit(QWidget* parent = nullptr);
};

class TDovCustomCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDovCustomCurrencyEdit(QWidget* parent = nullptr);

    TDovLabelLink& LabelLink() { return FLabelLink; }
    TDovBoundLabel* BoundLabel() const { return FLabelLink.Label(); }
    QString LabelCaption() const { return FLabelLink.Caption(); }
    void SetLabelCaption(const QString& value) { FLabelLink.SetCaption(value); }
    const QStringList& HintString() const { return FHintString; }
    void SetHintString(const QStringList& value) { FHintString = value; }
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(std::string value);

    double Value() const { return FValue; }
    void SetValue(double value);

    // Called with HintString on enter and with an empty list on exit.
    std::function<void(TDovCustomCurrencyEdit* sender, const QStringList& hintString)> OnHintString;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowValue();

    TDovLabelLink FLabelLink;
    QStringList FHintString;
    std::string FDisplayFormat = ",0.00;-,0.00";
    double FValue = 0;
    bool FEntered = false;
};

class TDovCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDovCustomComboBox(QWidget* parent = nullptr);

    TDovLabelLink& LabelLink() { return FLabelLink; }
    TDovBoundLabel* BoundLabel() const { return FLabelLink.Label(); }
    QString LabelCaption() const { return FLabelLink.Caption(); }
    void SetLabelCaption(const QString& value) { FLabelLink.SetCaption(value); }

    // An item with the value it stands for.
    void AddItem(const QString& caption, const Variant& value);
    // The value of the chosen item; Empty when none is chosen.
    Variant Value() const;
    const std::vector<Variant>& Values() const { return FValues; }
    // Empties the items and their values.
    void Clear();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TDovLabelLink FLabelLink;
    std::vector<Variant> FValues;
};
